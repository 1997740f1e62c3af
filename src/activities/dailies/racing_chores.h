// The races' share of the chores run: the Daily Races with their day file, and the parfait choice
// that Team Trials shares with the races.
#pragma once

#include "activities/dailies/chores_run.h"

namespace velmor::activities {

// Daily Races with their day file, and the Legend Races.
ChoresRunParts racing_chores_parts();

}  // namespace velmor::activities
