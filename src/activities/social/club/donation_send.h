// Giving items to the club's item requests: to one request with one game request, or to several
// with the bulk request. Both keep the client's cached item counts and the visit's own-club answer
// in step with the game's answer, and mark every request that the game may have received as tried
// today, so that none is sent twice in a game day.
#pragma once

#include <variant>
#include <vector>

#include "activities/social/club/donation_rules.h"

namespace velmor::activities {

// Loads the own-club answer when the visit holds none yet.
void club_reply_ensure(SocialVisitContext& context);

enum class SendOutcome { Given, NothingToGive };
// Gives at most `wanted`, never more than is held. A failed game request throws, the request
// already marked tried.
SendOutcome club_donation_send(SocialVisitContext& context, const DynValue& request, i64 wanted);

struct BulkNotDone {};
struct BulkDone {
  i64 donations = 0;  // 0 when the answer was lost
};
using BulkOutcome = std::variant<BulkNotDone, BulkDone>;
// Declines fewer than two requests, and every refusal of the game, for one-by-one gifts. A
// malformed request or answer throws.
BulkOutcome club_bulk_donate(SocialVisitContext& context,
                             const std::vector<DonationCandidate>& candidates);

}  // namespace velmor::activities
