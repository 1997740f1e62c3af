// A continue lets a lost race be run again. A career has a few free ones; each further one spends
// an alarm clock. This is the bookkeeping that ordinary races and goddess races share.
#pragma once

#include <optional>

#include "core/value/dyn_value.h"

namespace velmor::career {

struct CareerRunner;

inline constexpr i64 kAlarmClockItem = 95;

// The values of continue_type.
inline constexpr i64 kFreeContinue = 1;
inline constexpr i64 kClockContinue = 2;

enum class ClockPolicy { Never, Use, Buy };

ClockPolicy clock_policy_read(const DynValue& settings);

// What is left to spend on one race.
struct ClockCounters {
  ClockPolicy policy = ClockPolicy::Use;
  i64 continues = 0;
  i64 free_continues = 0;
  std::optional<i64> clocks_held;  // nothing while the account's items have not been seen
  i64 reruns = 0;
  i64 rerun_limit = 0;

  bool any_left() const { return continues > 0 || free_continues > 0; }
  i64 next_type() const { return free_continues > 0 ? kFreeContinue : kClockContinue; }
};

ClockCounters clock_counters_read(CareerRunner& runner, const DynValue& state_before);

// Whether the next continue can be paid for, after buying a clock when the policy allows that.
bool continue_affordable(CareerRunner& runner, ClockCounters& counters, i64 turn);

// Books the next continue, which the game has granted with this `data`.
void continue_spent(CareerRunner& runner, ClockCounters& counters, const DynValue& data);

// The moment that a person takes before starting the race again.
void rerun_pause(CareerRunner& runner);

}  // namespace velmor::career
