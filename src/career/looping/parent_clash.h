// Parents left in a run request that clash with the trainee Looping just put there: of her own
// character, or both of one character. They are picked again, or left out.
#pragma once

#include "career/start/run_request.h"

namespace velmor::career {

struct StartContext;

void rotation_parents_resolve(StartContext& context, RunCareerRequest& request, i64 card_id);

}  // namespace velmor::career
