/*
 * Picks graded races for the turns that a plan leaves free. The calendar is cut down to races that
 * suit the trainee and are not ruled out, while the entered records and the anchor race become a
 * map of occupied turns. Both fills check the first against the second and hold at most one pick
 * per turn in a map keyed by turn, which also puts the result in order. race_plan_fill then thins
 * that map, first by the limit on runs and then by the streak cap.
 */
#include "career/placement/race_fill.h"

#include <tuple>

#include "career/placement/race_turn_picks.h"
#include "career/state/career_calendar.h"
#include "core/ranges.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "data/routes/calendar.h"
#include "data/routes/route_tables.h"

namespace velmor::career {
namespace {

// A dated id packs year and program into one number: year 2 and program 45 give 2 * 100,000 + 45 =
// 200,045. Program ids must stay below this factor, or two dated ids could coincide.
constexpr i64 kProgramsPerYear = 100'000;

using PicksByTurn = std::map<i64, RaceFillPick>;

// Calls `visit(calendar id, race)` for each race of the calendar that has a turn and a program.
template <typename Visit>
void for_each_calendar_race(const data::RaceMap& race_map, Visit visit) {
  for (const auto& [id, row] : race_map.meta) {
    const std::optional<TurnRace> race = race_program_and_turn(row);
    // No race with program 0 gets past this test, which is why an anchor of 0 can stand for none
    // in fixed_races.
    if (race && race->turn != 0 && race->program_id != 0) visit(id, *race);
  }
}

// The graded races that suit the trainee and are not ruled out, in calendar order.
std::vector<RaceFillPick> suitable_races(const data::RaceMap& race_map,
                                         const DynValue& card_aptitudes, const DynValue& card_id,
                                         const RaceFillScope& scope) {
  const i64 card = quiet_int(card_id);
  if (card == 0) return {};
  const auto context = race_fill_context_build(race_map, card_aptitudes, card, scope);
  if (!context) return {};

  std::vector<RaceFillPick> races;
  for_each_calendar_race(race_map, [&](i64, const TurnRace& race) {
    const i64 program = race.program_id;
    if (is_finale_turn(race.turn) || context->excluded_turns.contains(race.turn)) return;
    const std::string_view grade = race_grade_text_of(race_map, program);
    if (context->excluded_ids.contains(program) || !is_one_of(grade, "G1", "G2", "G3")) return;
    // A check that fails yields no value, which is not equal to true, so it drops this one race
    // and the walk goes on.
    if (attempt([&] { return race_suits_trainee(*context, race_map, program); }) != true) return;
    races.push_back({.grade = std::string(grade),
                     .why = grade == "G1" ? "g1" : "farm",
                     .year = data::career_year_of(race.turn),
                     .program_id = program,
                     .turn = race.turn,
                     .fans = race_fans_of(race_map, program)});
  });
  return races;
}

// The races that the plan holds already.
struct FixedRaces {
  std::map<i64, bool> g1_by_turn;
  i64 debut_turn = 0;  // Nothing can be run up to this turn.
};

// Collects the occupied turns, each with a flag that says whether it holds nothing but G1s, since
// the limit on runs treats G1s differently.
FixedRaces fixed_races(const data::RaceMap& race_map, std::span<const DynValue> entered,
                       i64 anchor_program_id) {
  YearProgramTurns turns;
  for_each_calendar_race(race_map, [&](i64, const TurnRace& race) {
    // If a program comes twice in one year, the later calendar row sets the turn.
    turns[{data::career_year_of(race.turn), race.program_id}] = race.turn;
  });

  FixedRaces fixed;
  for (const DynValue& record : entered) {
    if (const std::optional<i64> turn = race_turn_of(record, turns)) {
      bool& all_g1 = fixed.g1_by_turn.try_emplace(*turn, true).first->second;
      // One race below G1 clears the flag for good: a G1 and a G2 on the same turn give false in
      // either order.
      all_g1 = all_g1 && is_g1_program(race_map, quiet_int(record["program_id"]));
    }
  }
  for (const auto& [race, turn] : turns) {
    if (race.second != anchor_program_id) continue;
    // The anchor occupies its turn in each year that has it. A turn that an entered race holds
    // already keeps its flag.
    fixed.g1_by_turn.try_emplace(turn, is_g1_program(race_map, anchor_program_id));
  }

  const i64 first_turn = fixed.g1_by_turn.empty() ? 0 : fixed.g1_by_turn.begin()->first;
  // The anchor's turn in year 1 is the debut. Without one, the earliest fixed turn stands in if it
  // is no later than kLastJuniorTurn; otherwise the 0 rules out no turn.
  fixed.debut_turn = value_or(turns, std::pair<i64, i64>(1, anchor_program_id),
                              first_turn <= kLastJuniorTurn ? first_turn : 0);
  return fixed;
}

// The selections passed in name chosen turns only, without the forced ones, so a pick whose turn
// is absent was turned down.
void keep_turns(PicksByTurn& picks, const std::set<i64>& turns) {
  std::erase_if(picks, [&](const auto& pick) { return !turns.contains(pick.first); });
}

// Fixed races count towards a run but cannot be dropped. With a G1, a G2 and a G1 on turns 30, 31
// and 32, the G2 goes, because two G1s outweigh a G1 and a G2.
void limit_runs_to_g1s(PicksByTurn& picks, const FixedRaces& fixed) {
  std::map<i64, CandidateRace> candidates;
  for (const auto& [turn, pick] : picks) {
    candidates[turn] = {.value = pick.fans, .g1 = pick.grade == "G1"};
  }
  keep_turns(picks, pick_race_turns_g1_first(fixed.g1_by_turn, candidates));
}

// Keeps the picks with the most fans in total. With a cap of 2 and 5,000, 8,000 and 6,000 fans on
// turns 30 to 32, turns 31 and 32 stay: 14,000 beats 13,000 and 11,000. A cap below 1 works as 1.
void cap_runs(PicksByTurn& picks, const FixedRaces& fixed, i64 cap) {
  std::set<i64> forced;
  for (const auto& [turn, g1] : fixed.g1_by_turn) forced.insert(turn);
  std::map<i64, i64> fans;
  for (const auto& [turn, pick] : picks) fans[turn] = pick.fans;
  keep_turns(picks, pick_race_turns_capped(forced, fans, std::max<i64>(cap, 1)));
}

std::vector<RaceFillPick> in_turn_order(const PicksByTurn& picks) {
  std::vector<RaceFillPick> ordered;
  for (const auto& [turn, pick] : picks) ordered.push_back(pick);
  return ordered;
}

}  // namespace

RaceFillRules fan_farm_turn_rules(std::string_view mode) {
  RaceFillRules rules;
  if (mode != "career") return rules;
  for (i64 turn = 1; turn <= kLastSeniorTurn; ++turn) {
    if (is_summer_camp(turn)) rules.closed_turns.push_back(turn);
  }
  return rules;
}

std::optional<RaceFillContext> race_fill_context_build(const data::RaceMap& race_map,
                                                       const DynValue& card_aptitudes, i64 card_id,
                                                       const RaceFillScope& scope) {
  RaceFillContext context;
  context.aptitudes = race_aptitudes_of(card_aptitudes, card_id);
  if (!context.aptitudes) {
    // The courses of the objectives stand in for missing aptitudes. Objectives whose course is
    // unknown add nothing, and without a single known course there is nothing to judge races by.
    for (const DynValue& objective : scope.objectives) {
      const i64 program = py_int_or_zero(py_dict_get(objective, "program_id"));
      if (const auto kind = race_distance_key(race_map, program)) push_unique(context.kinds, *kind);
    }
    if (context.kinds.empty()) return std::nullopt;
  }

  context.excluded_ids = positive_int_set(scope.exclusions);
  for_each_calendar_race(race_map, [&](i64 id, const TurnRace& race) {
    const i64 dated_id = data::career_year_of(race.turn) * kProgramsPerYear + race.program_id;
    // Either match closes the whole turn, so no other race can take it. A plain program id is
    // tested in suitable_races instead and leaves the turn open to other races.
    if (context.excluded_ids.contains(id) || context.excluded_ids.contains(dated_id)) {
      context.excluded_turns.insert(race.turn);
    }
  });
  return context;
}

bool race_suits_trainee(const RaceFillContext& context, const data::RaceMap& race_map,
                        i64 program_id) {
  if (context.aptitudes) return race_plan_aptitude_ok(race_map, *context.aptitudes, program_id);
  // An unknown course gives no key, which equals none of the kinds, so the race does not suit.
  return contains(context.kinds, race_distance_key(race_map, program_id));
}

std::vector<RaceFillPick> race_plan_fill(const data::RaceMap& race_map,
                                         const DynValue& card_aptitudes, const DynValue& card_id,
                                         std::span<const DynValue> entered,
                                         const RaceFillScope& scope, const RaceFillRules& rules) {
  const FixedRaces fixed = fixed_races(race_map, entered, scope.anchor_program_id);
  // The smallest tuple wins: first the lower grade rank, then more fans, then the lower program
  // id. Fans are negated for this, so 10,000 beats 8,000 as -10,000 is the smaller number.
  const auto standing = [&](const RaceFillPick& race) {
    return std::tuple(race_grade_rank(race_map, race.program_id), -race.fans, race.program_id);
  };

  PicksByTurn picks;
  for (const RaceFillPick& race : suitable_races(race_map, card_aptitudes, card_id, scope)) {
    if (race.turn <= fixed.debut_turn || fixed.g1_by_turn.contains(race.turn)) continue;
    if (contains(rules.closed_turns, race.turn)) continue;
    // The first race of a turn is put in and then compared with itself, which changes nothing
    // because the comparison is strict.
    RaceFillPick& best = picks.try_emplace(race.turn, race).first->second;
    if (standing(race) < standing(best)) best = race;
  }
  // The cap works on what the run limit left. It only removes picks, so it cannot lengthen a run
  // again.
  if (rules.limit_runs) limit_runs_to_g1s(picks, fixed);
  if (rules.race_streak_cap) cap_runs(picks, fixed, *rules.race_streak_cap);
  return in_turn_order(picks);
}

// Takes G1s in calendar order without ranking them, and applies no debut turn, closed turns or run
// limits.
std::vector<RaceFillPick> g1_fill_pick(const data::RaceMap& race_map,
                                       const DynValue& card_aptitudes, const DynValue& card_id,
                                       std::span<const DynValue> entered,
                                       const std::vector<i64>& years, const RaceFillScope& scope) {
  const FixedRaces fixed = fixed_races(race_map, entered, scope.anchor_program_id);
  PicksByTurn picks;
  for (const RaceFillPick& race : suitable_races(race_map, card_aptitudes, card_id, scope)) {
    if (race.grade == "G1" && contains(years, race.year) && !fixed.g1_by_turn.contains(race.turn)) {
      picks.try_emplace(race.turn, race);
    }
  }
  return in_turn_order(picks);
}

DynArray fill_pairs_to_rows(std::span<const RaceFillPick> picks) {
  DynArray rows;
  for (const RaceFillPick& pick : picks) {
    rows.push_back(DynObject{{"year", pick.year}, {"program_id", pick.program_id}});
  }
  return rows;
}

}  // namespace velmor::career
