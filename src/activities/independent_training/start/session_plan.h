// What the dashboard shows of a running idle career's plan: where its races and skills came from,
// how many races were asked and kept, the ground, the focus and the TP paid. It is the status's
// "agenda" member, and three steps of a start each write the fields they know.
#pragma once

#include <optional>
#include <string>

#include "core/value/dyn_value.h"

namespace velmor::activities {

struct ItPlan {
  std::string race_source;  // "velmor", "in-game" or empty
  std::string skill_source;
  i64 races_requested = 0;
  i64 races_accepted = 0;
  i64 skills = 0;
  std::string ground;  // "turf", "dirt" or empty
  std::string focus;   // "Balanced", "Stamina", "Sprint" or empty
  i64 tp = 0;
};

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

// The caller holds the status lock.
void it_plan_apply(ItPlan& plan, const ItPlanUpdate& update);
DynValue it_plan_json(const ItPlan& plan);

}  // namespace velmor::activities
