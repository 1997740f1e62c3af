// One entry of the career route: a race to win or place in, a fan count to reach, or a count of
// graded results, due by a turn. The race tables key them by id, and the simulator's target list
// holds copies whose window tells from which turn on results count.
#pragma once

#include "platform/types.h"

namespace velmor::engines {

// What a route entry asks for.
enum class RouteCondition : i64 { race = 0, fans = 1, graded_results = 2, other = 3 };

struct RouteRace {
  i64 condition_kind = 0;   // a RouteCondition
  i64 condition_value = 0;  // the race group, the fan count, the grade code or the raw type
  i64 value_1 = 0;          // the worst accepted place (0 any) or the fan count
  i64 value_2 = 0;          // the count of graded results
  i64 id = 0;
  i64 race_set = 0;
  i64 scenario_group = 0;
  i64 sort = 0;
  i64 turn = 0;
  i64 race_type = 0;
  i64 determine_race = 0;
  i64 determine_flag = 0;
  i64 restrict_gain_id = 0;  // a fixed program the route puts in place of a free choice
  i64 window_start = 0;      // results after this turn count

  bool operator==(const RouteRace&) const = default;
};

}  // namespace velmor::engines
