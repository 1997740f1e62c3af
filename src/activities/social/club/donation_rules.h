// Which open item requests of the account's club it may give to now, and how many items each,
// by the game's limits: 10 donations a game day, 2 items per donor per request, 10 per request,
// never to its own or a closed request, never more than it holds. The soonest to close come first.
#pragma once

#include <utility>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::activities {

struct SocialVisitContext;

inline constexpr i64 kDonationsPerDay = 10;

struct DonationCandidate {
  DynValue request;  // A copy of the own-club answer's request.
  i64 count = 0;     // Above 0.
};

// (item id, count held); a later pair of an item replaces an earlier one.
using HeldCounts = std::vector<std::pair<i64, i64>>;

// Reads the visit's own-club answer (absent: no candidate); sends nothing. Throws for a malformed
// answer.
std::vector<DonationCandidate> club_donation_read(const SocialVisitContext& context,
                                                  const HeldCounts& held);

// The item ids that the club's requests ask for, from the visit's own-club answer, each paired
// with the count held; `distinct` keeps only the first pair of each item.
HeldCounts club_request_held_counts(SocialVisitContext& context, bool distinct);

// The integer of a request's member by the social code's reading: 0 for a falsy one.
i64 request_member_int(const DynValue& request, std::string_view key);

}  // namespace velmor::activities
