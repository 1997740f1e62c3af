/*
 * Merges partial updates into the plan shown for a running career. Each step of a start names just
 * the fields it knows, and the others keep what an earlier step wrote.
 */
#include "activities/independent_training/start/session_plan.h"

namespace velmor::activities {

namespace {

template <class T>
void take(T& field, const std::optional<T>& update) {
  if (update) field = *update;
}

}  // namespace

void it_plan_apply(ItPlan& plan, const ItPlanUpdate& update) {
  take(plan.race_source, update.race_source);
  take(plan.skill_source, update.skill_source);
  take(plan.races_requested, update.races_requested);
  take(plan.races_accepted, update.races_accepted);
  take(plan.skills, update.skills);
  take(plan.ground, update.ground);
  take(plan.focus, update.focus);
  take(plan.tp, update.tp);
}

void it_plan_update(const ItRunnerHandle& handle, const ItPlanUpdate& update) {
  // The lock is held until the statement ends, so the fields of one update change together.
  it_plan_apply(handle.status->lock()->agenda, update);
}

}  // namespace velmor::activities
