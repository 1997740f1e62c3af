// What the race steps remember during one career.
#pragma once

#include <utility>

#include "career/runner/repeat_count.h"

namespace velmor::career {

struct RaceMemory {
  RepeatCount<i64> race_recoveries;               // reloads after a failed race step, by turn
  RepeatCount<std::pair<i64, i64>> race_resumes;  // visits to an open race, by turn and state
  RepeatCount<i64> team_race_attempts;            // by turn
};

}  // namespace velmor::career
