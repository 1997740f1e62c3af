// What a run does about a start that was refused: wait, resume, repair, or give up.
#pragma once

#include "career/loop/start_attempts.h"

namespace velmor::career {

// `answer` is career_start's.
StartOutcome career_resume(CareerLoop& loop, StartAttemptState& attempts, const DynValue& answer);

}  // namespace velmor::career
