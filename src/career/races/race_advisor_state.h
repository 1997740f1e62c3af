// What the race choice learns during one career: the races run and refused, whether the trainee
// has won yet, and why the last race was chosen.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "core/value/dyn_value.h"

namespace velmor::data {
struct RaceMap;
struct RouteTables;
}  // namespace velmor::data

namespace velmor::career {

inline constexpr i64 kDebutTurn = 12;

// Pairs of a turn and a program id.
using TurnRaceSet = std::set<std::pair<i64, i64>>;

struct RaceAdvisorState {
  std::shared_ptr<const data::RouteTables> tables;  // Never null.

  TurnRaceSet excluded_turn_races = {};  // An entry failed: never chosen again on that turn.
  TurnRaceSet refused_entries = {};      // Refused during entry recovery; only words a warning.
  TurnRaceSet skip_notices = {};         // Scheduled races whose skip is already in the log.
  std::set<i64> race_turns = {};         // The turns on which the trainee raced.
  std::set<i64> wanted_race_ids = {};    // Race ids, which are race instance ids divided by 100.

  bool maiden_pending = false;  // The debut was lost: the game allows only maiden races.
  bool has_won = false;

  // {..., "turn", "program_id", "why"} of the latest race that was chosen; null before the first.
  DynValue last_race_decision = {};

  std::optional<i64> goal_warned_turn = {};
  std::optional<i64> risk_warned_turn = {};

  const data::RaceMap& race_map() const;
  bool is_excluded(i64 turn, i64 program_id) const;
};

// Remembers why a race was chosen, with any `details` first, and answers the program id.
i64 race_decision_note(RaceAdvisorState& state, i64 turn, i64 program_id, std::string_view why,
                       DynObject details = {});

// Remembers a turn on which the trainee raced. Anything but a positive number is ignored.
void raced_turn_note(RaceAdvisorState& state, const DynValue& turn);

// On how many turns directly before `turn` the trainee raced. It first takes in the race history
// of `data`, whose own turn counts when none is given.
i64 consecutive_race_turns(RaceAdvisorState& state, const DynValue& data,
                           std::optional<i64> turn = {});

// Keeps the two maiden flags in step with the result of a race.
void maiden_flag_update(RaceAdvisorState& state, const DynValue& rank, i64 turn);

// Sets the two maiden flags from the race_history of a career that is taken up again.
void maiden_flags_restore(RaceAdvisorState& state, const DynValue& race_history);

// Whether the trainee can enter nothing but maiden races on this turn.
bool is_maiden_window(const RaceAdvisorState& state, const DynValue& data, i64 turn);

}  // namespace velmor::career
