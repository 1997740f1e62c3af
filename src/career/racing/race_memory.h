// What the race steps remember during one career, and from one career to the next.
#pragma once

#include <optional>
#include <utility>

#include "career/runner/repeat_count.h"

namespace velmor::career {

struct StyleChange {
  i64 style = 0;
  i64 turn = 0;

  bool operator==(const StyleChange&) const = default;
};

struct StyleMemory {
  std::optional<StyleChange> last_change;  // the last one that the game accepted
  i64 failures = 0;                        // refusals in a row
  bool refused = false;                    // for good: no further change is asked for
};

struct ClockMemory {
  i64 clocks_bought = 0;
  i64 declined_continues = 0;  // in a row
  bool clocks_off = false;     // the game refused a clock call
  std::optional<i64> purchase_tried_turn;
};

struct RaceMemory {
  RepeatCount<i64> race_recoveries;               // reloads after a failed race step, by turn
  RepeatCount<std::pair<i64, i64>> race_resumes;  // visits to an open race, by turn and state
  RepeatCount<i64> team_race_attempts;            // by turn
  StyleMemory style;
  ClockMemory clocks;
};

// What a failure has switched off until the program starts again.
struct ClockStops {
  bool purchases_stopped = false;
  bool goddess_retries_off = false;
};

}  // namespace velmor::career
