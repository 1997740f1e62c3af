/*
 * Works out which of the trainee's objectives depend on fans and publishes her progress towards
 * each. Objectives become checkpoints with a deadline and a required number, sorted by deadline,
 * and each checkpoint becomes a status row measured against the current turn and fans. The rows
 * are rebuilt whole on each call, so nothing is kept here between turns.
 */
#include "career/turn/fan_checkpoints.h"

#include <algorithm>

#include "career/races/race_lookups.h"
#include "career/races/race_schedule.h"
#include "career/runner/career_runner.h"
#include "core/value/value.h"
#include "data/routes/route_tables.h"

namespace velmor::career {
namespace {

constexpr i64 kRaceObjective = 1;
constexpr i64 kFanObjective = 3;

// A fan goal states its number itself, while for a race the number is looked up by the race's id.
// Other objectives give an empty checkpoint, whose required 0 makes fan_checkpoints drop it.
FanCheckpoint checkpoint_of(const data::RaceMap& race_map, const data::RouteRaceRecord& objective) {
  if (objective.condition_type == kFanObjective) {
    return {.deadline = objective.turn, .required = objective.condition_value_1};
  }
  if (objective.condition_type != kRaceObjective) return {};
  return {.deadline = objective.turn,
          .required = race_fans_needed(race_map, objective.condition_id),
          .program_id = objective.condition_id};
}

DynValue checkpoint_row(const data::RaceMap& race_map, const FanCheckpoint& checkpoint, i64 turn,
                        i64 fans) {
  const i64 race = checkpoint.program_id;
  // With 3200 of 5000 fans on turn 24 and a deadline on turn 30, there are 6 turns left and a
  // shortfall of 1800. On turn 30 no turns are left, but `passed` becomes true only on turn 31.
  // Neither difference goes below 0.
  return DynObject{{"kind", checkpoint.kind()},
                   {"deadline", checkpoint.deadline},
                   {"required", checkpoint.required},
                   {"current", fans},
                   {"turns_left", std::max<i64>(checkpoint.deadline - turn, 0)},
                   {"shortfall", std::max<i64>(checkpoint.required - fans, 0)},
                   {"met", fans >= checkpoint.required},
                   {"passed", checkpoint.deadline < turn},
                   {"race", race != 0 ? race_label(race_map, race) : ""},
                   {"race_name", race_name_text(race_map, race)},
                   {"grade", race_grade_text_of(race_map, race)}};
}

}  // namespace

std::vector<FanCheckpoint> fan_checkpoints(const data::RaceMap& race_map,
                                           const DynValue& chara_info) {
  if (py_int_or_zero(chara_info.get("scenario_id")) == scenario_number(ScenarioKind::Mant)) {
    return {};
  }
  std::vector<FanCheckpoint> checkpoints;
  for (const data::RouteRaceRecord& objective : route_races_listed(race_map, chara_info)) {
    const FanCheckpoint checkpoint = checkpoint_of(race_map, objective);
    // This also drops races that can be entered without any fans.
    if (checkpoint.required > 0) checkpoints.push_back(checkpoint);
  }
  // On the same deadline "entry_gate" comes before "fan_goal", as the kinds are compared
  // alphabetically. Equal entries keep the order of the route.
  std::ranges::stable_sort(checkpoints, {}, [](const FanCheckpoint& checkpoint) {
    return std::pair(checkpoint.deadline, checkpoint.kind());
  });
  return checkpoints;
}

void turn_fan_status(CareerRunner& runner, const DynValue& chara_info) {
  const i64 fans = py_int_or_zero(chara_info.get("fans"));
  DynObject members;
  // A count of 0 is not published, so a missing value doesn't overwrite the last known one.
  if (fans > 0) members.set("last_fans", fans);

  // When the objectives cannot be read, the dashboard keeps the last ones that could.
  attempt([&] {
    const data::RaceMap& race_map = runner.career.races.state.race_map();
    const i64 turn = py_int_or_zero(chara_info["turn"]);
    DynArray rows;
    for (const FanCheckpoint& checkpoint : fan_checkpoints(race_map, chara_info)) {
      rows.push_back(checkpoint_row(race_map, checkpoint, turn, fans));
    }
    // Set only once all rows are built, so a failure halfway leaves the member out instead of
    // publishing a partial list.
    members.set("fan_goal", std::move(rows));
  });
  // Outside the attempt, so the fans are published even when the objectives could not be read.
  runner.run_state.update(std::move(members));
}

}  // namespace velmor::career
