// What a run does about a start that was refused: wait, resume, repair, or give up.
#pragma once

#include "career/loop/start_attempts.h"

namespace velmor::career {

// Whether a refusal's text names the game's "wrong state" code, after "error " or "result_code: ".
bool mentions_code_102(std::string_view detail);

// `answer` is career_start's.
StartOutcome career_resume(CareerLoop& loop, StartAttemptState& attempts, const DynValue& answer);

}  // namespace velmor::career
