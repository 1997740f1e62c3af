/*
 * Decides whether a race may be entered on the current turn and words the reason when it may not.
 * The checks run in a fixed order and the first one that objects supplies the text, so an empty
 * result means that the race passed them. The last check joins the turns already raced, the
 * candidate and the races due afterwards into one unbroken run.
 */
#include "career/races/race_entry_check.h"

#include <map>

#include "career/races/race_lookups.h"
#include "career/races/race_offers.h"
#include "career/races/race_schedule.h"
#include "core/ranges.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

constexpr i64 kTiringRun = 3;

using ProgramByTurn = std::map<i64, i64>;

// Keyed by turn, so a turn listed twice keeps its later entry.
ProgramByTurn races_run(const DynValue& data) {
  ProgramByTurn races;
  for (const DynValue& race : py_items(data.get("race_history"))) {
    if (race.is_object()) races[py_int_or_zero(race["turn"])] = py_int_or_zero(race["program_id"]);
  }
  return races;
}

ProgramByTurn races_ahead(const RaceAdvisorState& state, const DynValue& chara_info,
                          const DynValue& preset) {
  ProgramByTurn races;
  for (const ScheduledRace& race :
       objective_races(*state.tables, chara_info.get("card_id"), chara_info.get("scenario_id"))) {
    races[race.turn] = race.program_id;
  }
  // The objectives are already in the map, and try_emplace leaves them in place when a booked race
  // falls on the same turn.
  for (const ScheduledRace& race : booked_extra_races(state.race_map(), preset)) {
    races.try_emplace(race.turn, race.program_id);
  }
  return races;
}

std::optional<std::string> long_run_objection(RaceAdvisorState& state, const DynValue& data,
                                              const DynValue& preset, i64 turn, i64 program_id) {
  const auto is_g1 = [&](i64 program) { return is_g1_program(state.race_map(), program); };
  bool all_g1 = is_g1(program_id);

  const i64 before = consecutive_race_turns(state, data, turn);
  const ProgramByTurn history = races_run(data);
  // A turn counted as raced but absent from the history is looked up as program 0, so it ends the
  // all-G1 exemption unless the race map grades 0 as G1.
  for (i64 back = 1; back <= before; ++back) {
    all_g1 = all_g1 && is_g1(value_or(history, turn - back));
  }

  const ProgramByTurn ahead = races_ahead(state, data.get("chara_info"), preset);
  i64 after = 0;
  // Walks forward to the first turn without a race: from turn 30, races on 31, 32 and 34 give 2.
  while (const i64* program = find_in(ahead, turn + after + 1)) {
    all_g1 = all_g1 && is_g1(*program);
    ++after;
  }

  const i64 total = before + after + 1;
  // One race before and one after make 3 and draw the objection; a single neighbour makes 2 and
  // passes whatever the grades.
  if (total < kTiringRun || all_g1) return std::nullopt;
  return fmt::format(
      "it would make {} races in a row ({} before, {} objective / booked after), not all G1 (B414)",
      total, before, after);
}

}  // namespace

std::optional<std::string> race_entry_objection(RaceAdvisorState& state, const DynValue& data,
                                                const DynValue& preset, i64 program_id) {
  const DynValue& chara_info = data.get("chara_info");
  const i64 turn = py_int_or_zero(chara_info.get("turn"));
  if (!race_command_enabled(data)) return "races are not enabled this turn";
  if (!contains(offered_race_programs(data), program_id)) {
    return fmt::format("the game does not offer race {} this turn", program_id);
  }
  if (state.is_excluded(turn, program_id)) {
    return fmt::format("the game refused race {} this turn", program_id);
  }
  if (!fan_requirement_met(state.race_map(), chara_info, program_id)) {
    return fmt::format("race {} needs more fans", program_id);
  }
  return long_run_objection(state, data, preset, turn, program_id);
}

}  // namespace velmor::career
