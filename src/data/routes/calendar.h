// The career calendar: three years of 24 half-month turns, and the words the game uses for dates,
// grades and finishing places.
#pragma once

#include <string>

#include "platform/types.h"

namespace velmor::data {

inline constexpr i64 kTurnsPerYear = 24;
inline constexpr i64 kCalendarTurns = 72;

// The year of a turn, from 1: turns 1 to 24 are year 1, and turn 0 is year 0.
i64 career_year_of(i64 turn);
// 1 to 12.
i64 month_of_turn(i64 turn);
// 1 for the early half of the month, 2 for the late one.
i64 half_of_turn(i64 turn);

// "Junior Year", "Classic Year", "Senior Year", "Finale", then "Year 5" and so on.
std::string career_year_name(i64 year);
// "Early Jan". A month outside 1 to 12 is written as its number.
std::string half_month_name(i64 month, i64 half);
// "Classic Year Late Apr".
std::string career_date_name(i64 year, i64 month, i64 half);

struct TurnCalendarText {
  std::string period;  // "Early Jan"
  i64 year = 0;        // from 0
  std::string date;    // "Junior Year Early Jan"; the period alone after the third year
};

// The calendar texts of the turn with this index, which is the turn minus one.
TurnCalendarText turn_calendar_text(u64 index);

// "compete" for a place below 1, "win (1st)", "2nd or better" and so on.
std::string place_requirement_text(i64 place);

}  // namespace velmor::data
