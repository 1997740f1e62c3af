// The calendar of a career: three years of 24 turns, two summer camps, then the finale.
#pragma once

#include "platform/types.h"

namespace velmor::career {

inline constexpr i64 kLastJuniorTurn = 24;
inline constexpr i64 kLastClassicTurn = 48;
inline constexpr i64 kLastSeniorTurn = 72;
inline constexpr i64 kLastCareerTurn = 78;

// The finale counts to the senior year.
enum class CareerYear : u8 { Junior, Classic, Senior };

constexpr CareerYear year_of_turn(i64 turn) {
  if (turn <= kLastJuniorTurn) return CareerYear::Junior;
  return turn <= kLastClassicTurn ? CareerYear::Classic : CareerYear::Senior;
}

constexpr bool is_finale_turn(i64 turn) { return turn > kLastSeniorTurn; }

constexpr bool is_summer_camp(i64 turn) {
  return (turn >= 37 && turn <= 40) || (turn >= 61 && turn <= 64);
}

// Whether a summer camp begins within the next `turns` turns (1 asks for the turn before it).
constexpr bool summer_camp_begins_within(i64 turn, i64 turns) {
  return (turn >= 37 - turns && turn < 37) || (turn >= 61 - turns && turn < 61);
}

}  // namespace velmor::career
