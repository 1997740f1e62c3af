/*
 * Decides whether an ordinary turn has to be spent on a race so that a fan count is reached in
 * time. forced_race_pick takes the earliest unmet fan requirement of the route, weighs the turns
 * left against the races still missing, and gives way to the user's own schedule before it looks
 * for a race itself. A race it settles on goes through race_decision_note, which stores the reason
 * in the shared RaceAdvisorState and hands back the program id. Each way out without a race
 * returns 0.
 */
#include "career/races/forced_race.h"

#include <algorithm>
#include <utility>

#include "career/races/race_lookups.h"
#include "career/races/race_offers.h"
#include "career/races/race_schedule.h"
#include "career/state/scenario.h"
#include "core/log/log.h"
#include "core/ranges.h"
#include "core/value/value.h"
#include "data/routes/route_tables.h"

namespace velmor::career {
namespace {

constexpr Logger kLog("forced");

// These condition types decide which field of a route record counts: kNamedRace reads condition_id
// as a race program, kFanCount reads condition_value_1 as a number of fans.
constexpr i64 kNamedRace = 1;
constexpr i64 kFanCount = 3;
constexpr i64 kTraineeGoal = 1;
constexpr i64 kDefaultLeadTurns = 3;
// One grade below suitable. forced_race_pick falls back to it only when no suitable race is open
// and the settings allow it.
constexpr i64 kPassableAptitude = kSuitableAptitude - 1;

struct FanRequirement {
  std::string_view kind;  // "fan_goal", or "entry_gate" for the fan bar of an objective race.
  std::string race;       // The label of that race.
  i64 deadline = 0;
  i64 required = 0;
  i64 current = 0;
  i64 turns_left = 0;

  // At least 1 for a requirement from nearest_fan_requirement, which drops those already met. The
  // rounding in is_at_risk relies on that.
  i64 shortfall() const { return required - current; }
};

DynValue fan_requirement_json(const FanRequirement& need) {
  return DynObject{{"metric", "fans"},
                   {"kind", need.kind},
                   {"deadline", need.deadline},
                   {"required", need.required},
                   {"current", need.current},
                   {"turns_left", need.turns_left},
                   {"shortfall", need.shortfall()},
                   {"race", need.race}};
}

// A missing key counts as on. Only a key that is present with a falsy value turns the flag off.
bool setting_flag_default_on(const DynValue& settings, std::string_view key) {
  return settings.get(key).truthy() || !settings.contains(key);
}

i64 goal_race_lead_turns_of(const DynValue& settings) {
  return try_int(settings.get("goal_race_lead_turns")).value_or(kDefaultLeadTurns);
}

// Keeps the earliest deadline among the requirements that are still unmet, so the order of the
// route records matters only for ties. The result is empty when nothing is left to reach.
std::optional<FanRequirement> nearest_fan_requirement(const data::RaceMap& race_map,
                                                      const DynValue& chara_info, i64 turn) {
  const i64 fans = py_int_or_zero(chara_info.get("fans"));
  std::optional<FanRequirement> nearest;
  for (const data::RouteRaceRecord& goal : route_races_listed(race_map, chara_info)) {
    const bool is_race = goal.condition_type == kNamedRace;
    if (!is_race && (goal.condition_type != kFanCount || goal.target_type != kTraineeGoal))
      continue;
    // An objective race counts through its own entry bar, because she cannot start in it without
    // those fans.
    const i64 required =
        is_race ? race_fans_needed(race_map, goal.condition_id) : goal.condition_value_1;
    // A bar of 0 or less asks for nothing. A deadline on the current turn is still kept, with
    // turns_left at 0.
    if (required <= 0 || required <= fans || goal.turn < turn) continue;
    if (nearest && nearest->deadline <= goal.turn) continue;
    nearest = FanRequirement{.kind = is_race ? "entry_gate" : "fan_goal",
                             .race = is_race ? race_label(race_map, goal.condition_id) : "",
                             .deadline = goal.turn,
                             .required = required,
                             .current = fans,
                             .turns_left = goal.turn - turn};
  }
  return nearest;
}

// What one of the races open before this deadline can be expected to bring.
i64 fans_per_race(i64 deadline) {
  // Each limit belongs to the next step: a deadline of 24 gives 700, 25 gives 2,400, 38 gives
  // 4,600 and 50 gives 11,000.
  if (deadline < 25) return 700;
  if (deadline < 38) return 2'400;
  return deadline < 50 ? 4'600 : 11'000;
}

// Each missing race is given two turns, since not every turn offers one that suits.
bool is_at_risk(const FanRequirement& need, i64 lead_turns) {
  // Rounds up. With 5,000 fans missing by turn 30, 4,999 / 2,400 is 2, plus 1 makes 3 races, so
  // the risk begins at 2 * 3 + 1 = 7 turns left. Subtracting 1 first keeps an exact 4,800 at 2
  // races.
  const i64 races = (need.shortfall() - 1) / fans_per_race(need.deadline) + 1;
  // At least one race is missing, so the right side is never below 3, and lead_turns matters only
  // when it is larger than the estimate.
  return need.turns_left <= std::max(lead_turns, 2 * races + 1);
}

// Both end turns are included. When first_turn lies after last_turn, as with a deadline on the
// current turn, the sum is 0.
i64 booked_fans_within(const RaceAdvisorState& state, const DynValue& settings,
                       const DynValue& chara_info, i64 first_turn, i64 last_turn) {
  const data::RaceMap& race_map = state.race_map();
  i64 fans = 0;
  for (i64 turn = first_turn; turn <= last_turn; ++turn) {
    for (const i64 program : booked_races_held_on(race_map, settings, turn)) {
      // The fan bar is checked against the fans she has now, not against the running sum, so a
      // booked race that opens only after other wins adds nothing.
      if (!state.is_excluded(turn, program) && fan_requirement_met(race_map, chara_info, program)) {
        fans += race_fans_of(race_map, program);
      }
    }
  }
  return fans;
}

// The highest-graded of the open races that the trainee may enter with this aptitude; else 0.
i64 best_fan_race(const RaceAdvisorState& state, const DynValue& chara_info, std::vector<i64> open,
                  i64 minimum_aptitude) {
  const data::RaceMap& race_map = state.race_map();
  // The list was passed by value, so this filter leaves the caller's list whole for a second pass
  // with a lower aptitude.
  std::erase_if(open, [&](i64 program) {
    return (state.has_won && is_debut_race(race_map, program)) ||
           !fan_requirement_met(race_map, chara_info, program) ||
           !race_aptitude_fits(race_map, chara_info, program, minimum_aptitude);
  });
  if (open.empty()) return 0;
  // A lower rank number means a higher grade. Among equals the race offered first wins.
  return std::ranges::min(open, {},
                          [&](i64 program) { return race_grade_rank(race_map, program); });
}

// Takes the first maiden race that suits her in the order of the offer, without comparing grades.
i64 forced_maiden_race(RaceAdvisorState& state, const DynValue& chara_info, i64 turn,
                       const std::vector<i64>& open) {
  for (const i64 program : open) {
    if (is_debut_race(state.race_map(), program) &&
        race_aptitude_fits(state.race_map(), chara_info, program)) {
      return race_decision_note(state, turn, program, "maiden");
    }
  }
  return 0;
}

i64 enter_for_fans(RaceAdvisorState& state, i64 turn, i64 program, const FanRequirement& need) {
  const std::string_view grade = race_grade_text_of(state.race_map(), program);
  kLog.warn(
      "Fan requirement at risk ({} needs {} fans by turn {}, trainee has {}): entering {}{} to "
      "build fans.",
      need.race.empty() ? "career goal" : need.race, with_thousands(need.required), need.deadline,
      with_thousands(need.current), grade.empty() ? "" : fmt::format("[{}] ", grade),
      race_label(state.race_map(), program));
  // The requirement is stored under "goal" next to the reason, so the decision shows which
  // deadline it served.
  return race_decision_note(state, turn, program, "fan_goal",
                            {{"goal", fan_requirement_json(need)}});
}

void fan_requirement_risk(RaceAdvisorState& state, i64 turn, const FanRequirement& need,
                          i64 booked_fans) {
  // The exchange stores this turn and tests the previous value in one step, so deciding the same
  // turn again does not repeat the warning.
  if (std::exchange(state.risk_warned_turn, turn) == turn) return;
  kLog.warn(
      "Fan requirement at risk and nothing to race: {} needs {} fans by turn {}, the trainee has "
      "{} ({} short), the booked races add up to {}, and no race she can enter is offered this "
      "turn. Book an earlier race next run - fans are only earned by racing, and a race behind a "
      "fan bar she has not cleared earns none.",
      need.race.empty() ? "the career goal" : need.race, with_thousands(need.required),
      need.deadline, with_thousands(need.current), with_thousands(need.shortfall()),
      with_thousands(booked_fans));
}

}  // namespace

i64 forced_race_pick(RaceAdvisorState& state, const DynValue& data, const DynValue& settings) {
  if (!setting_flag_default_on(settings, "force_goal_races")) return 0;
  const DynValue& chara_info = data.get("chara_info");
  if (py_int_or_zero(chara_info.get("scenario_id")) == scenario_number(ScenarioKind::Mant))
    return 0;

  const i64 turn = py_int_or_zero(chara_info.get("turn"));
  const i64 lead_turns = goal_race_lead_turns_of(settings);
  const auto need = nearest_fan_requirement(state.race_map(), chara_info, turn);
  if (!need || !is_at_risk(*need, lead_turns)) return 0;

  std::vector<i64> open = offered_race_programs(data);
  // Done before the schedule is looked at, so a scheduled race whose entry already failed this
  // turn does not hold back a forced one.
  std::erase_if(open, [&](i64 program) { return state.is_excluded(turn, program); });

  // The user's own schedule goes first: today's race, or later ones that bring enough fans.
  for (const i64 scheduled : extra_races_collect(state.race_map(), settings, turn)) {
    // Forcing nothing here keeps a race picked for its fans from replacing the scheduled one.
    if (contains(open, scheduled)) return 0;
  }
  // Starts with the next turn, since the loop above has dealt with this turn's bookings.
  const i64 booked_fans = booked_fans_within(state, settings, chara_info, turn + 1, need->deadline);
  if (booked_fans >= need->shortfall()) return 0;

  // The answer is final even when it is 0: while only maiden races can be entered, the search
  // below would offer races she cannot start in.
  if (is_maiden_window(state, data, turn)) return forced_maiden_race(state, chara_info, turn, open);

  i64 program = best_fan_race(state, chara_info, open, kSuitableAptitude);
  // The second pass needs "goal_race_aptitude_only" to be present and switched off, because a
  // missing key counts as on.
  if (program == 0 && !setting_flag_default_on(settings, "goal_race_aptitude_only")) {
    program = best_fan_race(state, chara_info, open, kPassableAptitude);
  }
  if (program != 0) return enter_for_fans(state, turn, program, *need);

  // The risk can begin long before this. With three races missing and a lead of 3, it begins at 7
  // turns left, but the warning waits until 3 are left, while later turns may still offer a race.
  if (need->turns_left <= lead_turns) fan_requirement_risk(state, turn, *need, booked_fans);
  return 0;
}

}  // namespace velmor::career
