// The race plan that a career starts with: its objectives, the races that the user booked, and
// those that a fill adds. Its rows are records of "career/placement/race_records.h".
#pragma once

#include <span>
#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor::data {
struct RaceMap;
struct RouteTables;
}  // namespace velmor::data

namespace velmor::career {

enum class FillKind {
  None,
  FanSupport,  // the G1s of the first two years
  AllG1,
  FanFarm,  // every graded race that fits
};

// "fan_support", "all_g1", "fan_farm", or empty.
std::string_view fill_kind_name(FillKind kind);

struct RacePlanRequest {
  i64 card_id = 0;
  i64 scenario_id = 0;
  std::vector<i64> booked_ids = {};  // of the race calendar
  FillKind fill = FillKind::None;
  DynValue exclusions = {};                   // see RaceFillScope
  std::string_view training_mode = "career";  // see fan_farm_turn_rules
};

struct RacePlan {
  FillKind fill_kind = FillKind::None;
  DynArray objectives = {};
  DynArray booked = {};  // without those whose turn was taken
  DynArray fill = {};
};

// None when the card's route cannot be read.
DynArray route_objective_rows(const data::RouteTables& tables, i64 card_id, i64 scenario_id);
DynArray booked_race_rows(const data::RaceMap& race_map, std::span<const i64> ids);

// A fill that fails adds nothing.
RacePlan race_plan_build(const data::RouteTables& tables, const DynValue& card_aptitudes,
                         const RacePlanRequest& request);

// {total, objectives, yours, fill_g1, fill_other, fill_kind}
DynValue race_plan_summary(const RacePlan& plan, const data::RaceMap& race_map);
// [turn, program id] of the booked and the added races, in turn order.
DynValue race_plan_schedule(const RacePlan& plan);

}  // namespace velmor::career
