// The races that a career can enter: one entry per race and turn, in turn order.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::career {

// In the calendar a higher grade has a higher rank: 5 for G1 down to 1 for Pre-OP, 0 for the rest.
inline constexpr i64 kG1GradeRank = 5;
inline constexpr i64 kPreOpGradeRank = 1;

// The values that only travel on into a plan stay as the row held them.
struct CalendarRace {
  i64 program_id = 0;
  std::vector<i64> program_ids;  // Every program that is this race on this turn.
  DynValue race_id;
  DynValue race_instance_id;
  i64 turn = 0;
  DynValue date;
  DynValue month;
  DynValue name;
  DynValue name_jp;
  DynValue grade;
  DynValue grade_raw;
  i64 grade_rank = 0;
  DynValue terrain;
  DynValue distance;
  DynValue distance_m;
  std::string dist_axis;  // "sprint", "mile", "medium" or "long"; empty when unknown.
  std::string surf_axis;  // "turf" or "dirt"; empty when unknown.
  i64 fans = 0;
  i64 need_fan_count = 0;
};

// From the rows of the race planner table, or from calendar records in JSON form, which the
// "grade_rank" of the first row gives away.
std::vector<CalendarRace> calendar_build(std::span<const DynValue> rows);

// The rank of the game's grade code (100 is G1), and of a grade text in either case; 0 if unknown.
i64 grade_rank_of_code(i64 code);
i64 grade_rank_of_text(std::string_view text);

// 1 for "G" up to 8 for "S"; that of "A" for anything else.
i64 aptitude_letter_rank(std::string_view letter);

}  // namespace velmor::career
