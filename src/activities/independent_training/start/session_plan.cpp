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
  it_plan_apply(handle.status->lock()->agenda, update);
}

DynValue it_plan_json(const ItPlan& plan) {
  return DynObject{{"race_source", plan.race_source},
                   {"skill_source", plan.skill_source},
                   {"races_requested", plan.races_requested},
                   {"races_accepted", plan.races_accepted},
                   {"skills", plan.skills},
                   {"ground", plan.ground},
                   {"focus", plan.focus},
                   {"tp", plan.tp}};
}

}  // namespace velmor::activities
