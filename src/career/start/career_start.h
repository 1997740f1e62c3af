// Turning a run request into a career on the game's server, or into the reason why not.
#pragma once

#include "career/start/run_request.h"

namespace velmor::career {

struct StartContext;

struct StartMode {
  bool preview = false;           // answer the payload; send no start and buy nothing
  bool idle = false;              // the preview is for Independent Training
  bool own_parents_only = false;  // the preview replaces a borrowed parent
  bool retry = false;             // the game has refused this start once
};

// Answers {"success": true, "result": the game's reply}, with "payload" instead in a preview, or a
// refusal: {"success": false, "detail"}, with "needs_attention" when the user has to act. Throws
// the game's errors that it has no answer to. The request keeps every repair that was made to it.
DynValue career_start(StartContext& context, RunCareerRequest& request, StartMode mode = {});

}  // namespace velmor::career
