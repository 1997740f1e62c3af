// Starting the next career of a run, however many tries that takes.
#pragma once

#include "career/loop/career_loop.h"

namespace velmor::career {

// Answers RunAgain with a career started or resumed, or Stop with the reason reported.
LoopStep next_career_start(CareerLoop& loop);

}  // namespace velmor::career
