// The small JSON records {"year", "turn", "program_id"} in which race plans are passed around.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <utility>

#include "career/races/race_lookups.h"
#include "core/value/dyn_value.h"

namespace velmor::career {

// A race on a turn. Ordered by turn, then by program.
struct TurnRace {
  i64 turn = 0;
  i64 program_id = 0;

  auto operator<=>(const TurnRace&) const = default;
};

// (year, program id) -> the turn on which the calendar holds that race.
using YearProgramTurns = std::map<std::pair<i64, i64>, i64>;

// {"year", "turn", "program_id"}
DynValue race_turn_record(i64 turn, i64 program_id);

// Nothing when either member is missing or no number; either may be 0.
std::optional<TurnRace> race_program_and_turn(const DynValue& record);

// The record's own turn; when that is there but falsy, the turn of its year and program.
std::optional<i64> race_turn_of(const DynValue& record, const YearProgramTurns& turns);

// The ids above 0 of a list. Throws only for a truthy value that is no list.
std::set<i64> positive_int_set(const DynValue& value);

// A card's grades out of the document of card aptitudes.
std::optional<RaceAptitudes> race_aptitudes_of(const DynValue& card_aptitudes, i64 card_id);

}  // namespace velmor::career
