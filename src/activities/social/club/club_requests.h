// Asking the club for an item: one open item request at a time, which the club keeps for eight
// hours. The queued "club_request_item" opens one; the daily chore keeps the account's chosen item
// requested whenever the club allows a new request.
#pragma once

#include <string>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::activities {

struct SocialVisitContext;

// {"item_id"}. For the chore a request still open passes silently. A failed game request or
// unreadable club data throws, unrecorded.
void club_request_open(SocialVisitContext& context, const DynValue& action, const DynValue& args,
                       bool chore);

// The chore: never throws for a failure of its own; a busy game is tried again on the next visit,
// anything else pauses it until the game day changes.
void club_item_request(SocialVisitContext& context, const std::vector<std::string>& paused,
                       const std::string& today, const DynValue& action, const DynValue& args);

}  // namespace velmor::activities
