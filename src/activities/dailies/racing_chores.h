// The races' share of the chores run: the Daily Races with their day file, and the parfait choice
// that Team Trials shares with the races.
#pragma once

#include "activities/dailies/chores_run.h"

namespace velmor::activities {

// Daily Races and the day file; the Legend Races answer as not available.
ChoresRunParts racing_chores_parts();

}  // namespace velmor::activities
