// Several saved accounts can share a club. After one account's visit re-read its club, the others
// in it get the club view without a visit of their own, and one that is no longer among the members
// is marked as having left.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "activities/social/queue/social_state_store.h"

namespace velmor::activities {

// Answers the slugs it updated. An error stops it; the accounts updated before stay updated.
std::vector<std::string> club_summary(SocialStateStore& store, std::string_view visiting_slug,
                                      const DynValue& club,
                                      const std::vector<std::pair<i64, std::string>>& accounts);

}  // namespace velmor::activities
