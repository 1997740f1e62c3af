// What the dashboard shows of a running idle career's plan: where its races and skills came from,
// how many races were asked and kept, the ground, the focus and the TP paid. It is the status's
// "agenda" member, and three steps of a start each write the fields they know.
#pragma once

#include <optional>
#include <string>

#include "activities/independent_training/runner/it_status.h"

namespace velmor::activities {

// A present field replaces the plan's, an empty text included.
struct ItPlanUpdate {
  std::optional<std::string> race_source;
  std::optional<std::string> skill_source;
  std::optional<i64> races_requested;
  std::optional<i64> races_accepted;
  std::optional<i64> skills;
  std::optional<std::string> ground;
  std::optional<std::string> focus;
  std::optional<i64> tp;
};

void it_plan_apply(ItPlan& plan, const ItPlanUpdate& update);
// Applies the update under the status lock.
void it_plan_update(const ItRunnerHandle& handle, const ItPlanUpdate& update);

}  // namespace velmor::activities
