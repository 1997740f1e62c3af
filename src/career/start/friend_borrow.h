// Settling which lender's support card a career borrows, out of those that the game offers today.
#pragma once

#include "career/start/run_request.h"

namespace velmor::career {

struct StartContext;

// The user's choice is kept across careers: only its lender may change, or the card itself for a
// trainee who cannot train with it. `offers_reply` is the reply to the friend list request, or
// null. Throws StartRefusal when nothing suitable is on offer.
void friend_card_borrow(StartContext& context, RunCareerRequest& request,
                        const DynValue& offers_reply);

}  // namespace velmor::career
