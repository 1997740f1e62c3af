/*
 * Converts turn numbers into year, month and half of the month, and those into words. Month and
 * half both come from index_in_year, as its quotient and remainder by 2. Years and months outside
 * the name tables are written as numbers, so the tables are not indexed past their ends.
 */
#include "data/routes/calendar.h"

#include <fmt/core.h>

#include <array>
#include <string_view>

#include "core/text/numbers.h"
#include "core/text/ordinal.h"

namespace velmor::data {
namespace {

constexpr std::array<std::string_view, 4> kYearNames = {"Junior Year", "Classic Year",
                                                        "Senior Year", "Finale"};
constexpr std::array<std::string_view, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// 0 to 23. Written so that no turn, however small, overflows.
i64 index_in_year(i64 turn) {
  // Turn 1 gives (1 + 23) % 24 = 0, and turn 24 gives (0 + 23) % 24 = 23.
  return (floor_mod(turn, kTurnsPerYear) + kTurnsPerYear - 1) % kTurnsPerYear;
}

}  // namespace

i64 career_year_of(i64 turn) {
  // Division rounded up: turn 24 gives 1 + 0 = 1, turn 25 gives 1 + 1 = 2.
  return floor_div(turn, kTurnsPerYear) + (floor_mod(turn, kTurnsPerYear) != 0 ? 1 : 0);
}

i64 month_of_turn(i64 turn) { return index_in_year(turn) / 2 + 1; }

i64 half_of_turn(i64 turn) { return index_in_year(turn) % 2 + 1; }

std::string career_year_name(i64 year) {
  if (year < 1 || year > std::ssize(kYearNames)) return fmt::format("Year {}", year);
  return std::string(kYearNames[year - 1]);
}

std::string half_month_name(i64 month, i64 half) {
  const std::string_view half_name = half == 1 ? "Early" : "Late";
  if (month < 1 || month > std::ssize(kMonthNames)) return fmt::format("{} {}", half_name, month);
  return fmt::format("{} {}", half_name, kMonthNames[month - 1]);
}

std::string career_date_name(i64 year, i64 month, i64 half) {
  return fmt::format("{} {}", career_year_name(year), half_month_name(month, half));
}

TurnCalendarText turn_calendar_text(u64 index) {
  // Index 71 is turn 24 of year 2, "Senior Year Late Dec". Index 72 is turn 1 of year 3, and its
  // date is just "Early Jan".
  const auto year = static_cast<i64>(index / kTurnsPerYear);
  const auto turn = static_cast<i64>(index % kTurnsPerYear) + 1;
  const std::string period = half_month_name(month_of_turn(turn), half_of_turn(turn));
  return {.period = period,
          .year = year,
          .date = index < kCalendarTurns ? career_year_name(year + 1) + " " + period : period};
}

std::string place_requirement_text(i64 place) {
  if (place < 1) return "compete";
  if (place == 1) return "win (1st)";
  return ordinal_text(place) + " or better";
}

}  // namespace velmor::data
