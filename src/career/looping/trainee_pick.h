// Looping's choice of the next career's trainee: the Pool loop first, then Every voz once. Each
// writes her into the run request, with her own deck and preset where the loop gives her one.
#pragma once

#include <string_view>

#include "career/start/run_request.h"

namespace velmor::career {

struct StartContext;

// Whether the Pool loop took the pick; false leaves the request's trainee as it was.
bool looping_pool_loop(StartContext& context, RunCareerRequest& request);
void looping_every_voz_once(StartContext& context, RunCareerRequest& request);
// Both modes: the trainee's own deck and preset, or the run's back in place of another's.
void loop_member_apply(StartContext& context, RunCareerRequest& request);
// The Pool loop, and Every voz once when the Pool loop did not take the pick.
void looping_trainee_pick(StartContext& context, RunCareerRequest& request);

// Whether a refused start is no fault of the trainee's, so that another would fare no better.
bool start_failure_is_general(std::string_view failure);
// Sets the refused trainee aside until the daily reset. With `apply`, the loop picks again, and
// the answer says whether another trainee stands in the request now.
bool looping_pick(StartContext& context, RunCareerRequest& request, bool apply,
                  std::string_view failure);

}  // namespace velmor::career
