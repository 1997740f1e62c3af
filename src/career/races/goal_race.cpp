/*
 * Picks the race on a turn that allows no other command, and matches the route's objectives with
 * the programs on offer. mandatory_race_for_turn gathers the objectives of the turn and tries them
 * in order through route_race_resolve; when none matches, goal_race_pick either trusts an offered
 * race or warns and enters nothing. A turn without an objective goes to only_race_pick instead.
 * Every search passes through first_open, so a program excluded on this turn is never picked again
 * on it.
 */
#include "career/races/goal_race.h"

#include <algorithm>
#include <utility>

#include "career/races/race_lookups.h"
#include "career/races/race_offers.h"
#include "career/races/race_schedule.h"
#include "core/log/log.h"
#include "core/ranges.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "data/routes/route_tables.h"

namespace velmor::career {
namespace {

constexpr Logger kLog("forced");

// An objective of this type names a grade where the others name a race.
constexpr i64 kRacesOfAGrade = 2;
// Marks the race that a route runs only after a choice in the story.
constexpr i64 kAlternativeRace = 99;

// The first offered program that is not excluded on this turn and passes the test; else 0.
template <typename Test>
i64 first_open(const RaceAdvisorState& state, const std::vector<i64>& offered, i64 turn,
               Test test) {
  for (const i64 program : offered) {
    // A program of 0 is dropped before the test sees it, since 0 is also the answer for finding
    // nothing.
    if (program != 0 && !state.is_excluded(turn, program) && test(program)) return program;
  }
  return 0;
}

i64 first_open(const RaceAdvisorState& state, const std::vector<i64>& offered, i64 turn) {
  return first_open(state, offered, turn, [](i64) { return true; });
}

i64 race_instance_of(const data::RaceMap& race_map, i64 program_id) {
  return quiet_int(data::program_row_get(race_map, program_id)["race_instance_id"]);
}

std::string race_labels(const data::RaceMap& race_map, const std::vector<i64>& programs) {
  std::vector<std::string> labels;
  for (const i64 program : programs) labels.push_back(race_label(race_map, program));
  // An empty list still needs a word, because the result is placed in the middle of a log
  // sentence.
  return labels.empty() ? "nothing" : join(labels, ", ");
}

// Takes its own copy of the offer, because the zeros are removed from it before the races are
// named.
void warn_of_missing_objective(RaceAdvisorState& state, i64 turn, i64 objective,
                               std::vector<i64> offered) {
  // Stores the turn while testing it, so the same turn warns once however often it is decided.
  if (std::exchange(state.goal_warned_turn, turn) == turn) return;
  const data::RaceMap& race_map = state.race_map();
  std::erase(offered, 0);
  std::vector<i64> refused;
  for (const i64 program : offered) {
    // A program that is offered twice is named once. The list only selects between the two
    // wordings below and does not change which race is entered.
    if (state.refused_entries.contains({turn, program})) push_unique(refused, program);
  }

  if (refused.empty()) {
    kLog.warn(
        "Turn {} is {}'s objective race and the game is not offering it, so Velmor is entering "
        "NOTHING rather than spending the turn on a race that would fail the objective. Offered "
        "instead: {}. If the career stops here, run this turn by hand and report this line - the "
        "objective's program id is {}.",
        turn, race_label(race_map, objective), race_labels(race_map, offered), objective);
    return;
  }
  kLog.warn(
      "Turn {} is {}'s objective race and the game refused the objective's entry this turn ({}), "
      "so Velmor is entering NOTHING rather than spending the turn on a race that would fail the "
      "objective. Offered: {}. If the career stops here, run this turn by hand and report this "
      "line - the objective's program id is {}.",
      turn, race_label(race_map, objective), race_labels(race_map, refused),
      race_labels(race_map, offered), objective);
}

// No offered race matches the objective. Only one that our tables don't know is taken on trust.
i64 goal_race_pick(RaceAdvisorState& state, i64 turn, i64 objective,
                   const std::vector<i64>& offered) {
  const data::RaceMap& race_map = state.race_map();
  // An objective counts as known when it has a row of its own or is the key of a group of
  // equivalent programs.
  const bool known = data::program_row_get(race_map, objective).truthy() ||
                     race_map.race_group_programs.contains(objective);
  // For a known objective this stays 0 even when other races are open, which leads to the warning
  // below. For an unknown one the first offered race that is not excluded is taken.
  const i64 program = known ? 0 : first_open(state, offered, turn);
  if (program == 0) {
    warn_of_missing_objective(state, turn, objective, offered);
    return 0;
  }
  kLog.warn(
      "Turn {}'s objective is {}, which is not a race this build's tables know - entering {}, the "
      "race the game requires this turn.",
      turn, objective, race_label(race_map, program));
  return race_decision_note(state, turn, program, "goal_race");
}

// A race turn without an objective, such as a round of the finale.
i64 only_race_pick(RaceAdvisorState& state, const DynValue& data, i64 turn,
                   const std::vector<i64>& offered) {
  // Three steps, each looser than the last. This one wants a race whose fan bar she meets.
  i64 program = first_open(state, offered, turn, [&](i64 candidate) {
    return fan_requirement_met(state.race_map(), data.get("chara_info"), candidate);
  });
  // Without the fan bar, an offered race is still found when she meets the bar of none.
  if (program == 0) program = first_open(state, offered, turn);
  if (program == 0) {
    // The last resort is the program named in race_start_info. It goes through first_open as a
    // list of one, so a 0 or an excluded program is still turned down.
    const i64 started = py_int_or_zero(data.get("race_start_info").get("program_id"));
    program = first_open(state, {started}, turn);
  }
  return program == 0 ? 0 : race_decision_note(state, turn, program, "only_race");
}

}  // namespace

i64 mandatory_race_for_turn(RaceAdvisorState& state, const DynValue& data) {
  // Both conditions are needed: racing must be enabled and every other command closed, otherwise
  // the turn is an ordinary one and the answer is 0.
  if (!race_command_enabled(data) || other_command_enabled(data)) return 0;
  const DynValue& chara_info = data.get("chara_info");
  const i64 turn = py_int_or_zero(chara_info.get("turn"));
  const std::vector<i64> route = route_races_of_turn(state.race_map(), chara_info, turn);
  const std::vector<i64> offered = race_condition_programs(data);
  if (route.empty()) return only_race_pick(state, data, turn, offered);

  // The first objective that resolves wins, so the order from route_races_of_turn decides between
  // the default race and an alternative.
  for (const i64 objective : route) {
    if (const i64 program = route_race_resolve(state, objective, offered, turn)) {
      return race_decision_note(state, turn, program, "goal_race");
    }
  }
  // The route is not empty here, because that case returned above, so front() is valid. It is the
  // objective that the warning names.
  return goal_race_pick(state, turn, route.front(), offered);
}

std::vector<i64> route_races_of_turn(const data::RaceMap& race_map, const DynValue& chara_info,
                                     i64 turn) {
  std::vector<data::RouteRaceRecord> records = route_races_listed(race_map, chara_info);
  // Moves the alternative races to the end while the others keep their order. A partition that is
  // not stable could change which objective comes first.
  std::ranges::stable_partition(records, [](const data::RouteRaceRecord& record) {
    return record.determine_race_for_generate != kAlternativeRace;
  });
  std::vector<i64> programs;
  for (const data::RouteRaceRecord& record : records) {
    // A record that asks for races of a grade has no program to match, and a condition_id of 0
    // names none.
    if (record.turn == turn && record.condition_type != kRacesOfAGrade &&
        record.condition_id != 0) {
      push_unique(programs, record.condition_id);
    }
  }
  return programs;
}

// Goes from the strictest match to the loosest: same id, same group, same race instance, same
// name. Each test runs over the whole offer before the next begins. For objective 100 and an offer
// of 205 and 100, the result is 100 even if 205 stands first and has the same name.
i64 route_race_resolve(const RaceAdvisorState& state, i64 objective,
                       const std::vector<i64>& offered, i64 turn) {
  if (objective == 0) return 0;
  const data::RaceMap& race_map = state.race_map();
  // Null when the objective has no group, hence the check before the second test.
  const std::set<i64>* equivalents = find_in(race_map.race_group_programs, objective);
  const i64 instance = race_instance_of(race_map, objective);
  const std::string name = race_name_text(race_map, objective);

  const auto find = [&](auto test) { return first_open(state, offered, turn, test); };
  i64 found = find([&](i64 program) { return program == objective; });
  if (found == 0 && equivalents) {
    found = find([&](i64 program) { return equivalents->contains(program); });
  }
  // Without the check for 0, an objective whose instance is 0 would match any offered program
  // whose instance is 0 as well.
  if (found == 0 && instance != 0) {
    found = find([&](i64 program) { return race_instance_of(race_map, program) == instance; });
  }
  // Two empty names would be equal too, so an objective without a name skips this test.
  if (found == 0 && !name.empty()) {
    found = find([&](i64 program) { return race_name_text(race_map, program) == name; });
  }
  return found;
}

// Treats the program as an offer of one, so it can match by group, instance or name as well as by
// id. A program excluded on this turn gives false.
bool route_resolves_to(const RaceAdvisorState& state, const std::vector<i64>& route, i64 program_id,
                       i64 turn) {
  return route_resolves_any(state, route, {program_id}, turn);
}

// An empty route gives false, and so does an offer whose matching programs are all excluded on
// this turn.
bool route_resolves_any(const RaceAdvisorState& state, const std::vector<i64>& route,
                        const std::vector<i64>& offered, i64 turn) {
  return std::ranges::any_of(route, [&](i64 objective) {
    return route_race_resolve(state, objective, offered, turn) != 0;
  });
}

}  // namespace velmor::career
