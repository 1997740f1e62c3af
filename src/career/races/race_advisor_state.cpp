/*
 * Keeps the memory of one career's races that the race choice shares through RaceAdvisorState. A
 * chosen race leaves its reason there, raced turns gather in a set from which a streak is counted
 * backwards, and two flags follow the maiden win. maiden_flags_restore sets those flags from a
 * race history, maiden_flag_update moves them on with a single result, and is_maiden_window reads
 * the pending one.
 */
#include "career/races/race_advisor_state.h"

#include "career/races/race_offers.h"
#include "career/state/career_calendar.h"
#include "core/log/log.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "data/routes/route_tables.h"

namespace velmor::career {
namespace {

constexpr Logger kLog("runner");

}  // namespace

const data::RaceMap& RaceAdvisorState::race_map() const { return tables->race_map; }

bool RaceAdvisorState::is_excluded(i64 turn, i64 program_id) const {
  return excluded_turn_races.contains({turn, program_id});
}

i64 race_decision_note(RaceAdvisorState& state, i64 turn, i64 program_id, std::string_view why,
                       DynObject details) {
  details.update({{"turn", turn}, {"program_id", program_id}, {"why", why}});
  state.last_race_decision = std::move(details);
  return program_id;
}

void raced_turn_note(RaceAdvisorState& state, const DynValue& turn) {
  if (const i64 number = quiet_int(turn); number > 0) state.race_turns.insert(number);
}

i64 consecutive_race_turns(RaceAdvisorState& state, const DynValue& data, std::optional<i64> turn) {
  for (const DynValue& race : py_items(data.get("race_history"))) {
    raced_turn_note(state, race["turn"]);
  }
  const i64 current = turn ? *turn : quiet_int(data.get("chara_info").get("turn"));
  // With races on turns 28, 30 and 31 and turn 32 current, this walks back to 30 and the answer is
  // 2. The current turn itself is not counted.
  i64 first = current;
  while (first > 1 && state.race_turns.contains(first - 1)) --first;
  return current - first;
}

void maiden_flag_update(RaceAdvisorState& state, const DynValue& rank, i64 turn) {
  const std::optional<i64> place = try_int(rank);
  // A rank that is not a number leaves both flags as they were.
  if (!place) return;
  if (*place == 1) {
    state.maiden_pending = false;
    state.has_won = true;
  } else if (turn == kDebutTurn || state.maiden_pending) {
    // Only a loss on the debut turn, or one while a maiden win is still pending, leads here. Any
    // other lost race changes nothing.
    state.maiden_pending = true;
    kLog.warn("[RACE RESULT] Failed Make Debut / Maiden! Forcing Maiden status for next turn.");
  }
}

void maiden_flags_restore(RaceAdvisorState& state, const DynValue& race_history) {
  bool lost_debut = false;
  for (const DynValue& race : race_history.items()) {
    const i64 place = quiet_int(race["result_rank"]);
    if (place == 1) state.has_won = true;
    if (place > 1 && quiet_int(race["turn"]) == kDebutTurn) lost_debut = true;
  }
  // Decided after the loop, so a win anywhere in the history outweighs the lost debut, whatever
  // the order of the entries.
  state.maiden_pending = lost_debut && !state.has_won;
  if (state.maiden_pending) {
    kLog.info(
        "Resumed career: she lost her debut and has not won a race yet, so the maiden races are "
        "still hers to win.");
  }
}

bool is_maiden_window(const RaceAdvisorState& state, const DynValue& data, i64 turn) {
  // A win visible in the reply overrules the flag. The debut turn itself is outside the window,
  // the last junior turn inside.
  return state.maiden_pending && !shows_a_win(data) && turn > kDebutTurn && turn <= kLastJuniorTurn;
}

}  // namespace velmor::career
