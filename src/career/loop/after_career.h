// The bookkeeping of a career that was played to its end.
#pragma once

#include "career/loop/career_loop.h"

namespace velmor::career {

// Counts and reports it, and takes up what the user has changed meanwhile. A text ends the run.
std::optional<std::string> career_cycle_loop(CareerLoop& loop, const DynValue& status);

// A career of this account that the game finished while Velmor was stopped before it could record
// it is recorded and reported now, once. Called as a career is about to be played.
void unrecorded_finish_settle(CareerLoop& loop);

}  // namespace velmor::career
