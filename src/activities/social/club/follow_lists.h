// The records that the social code keeps of an account's club and follows: the join-requests view
// of its club, its follow lists, and which saved accounts are which players.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "activities/social/queue/social_visit_context.h"

namespace velmor::activities {

// {"checked_at", "role", "can_manage", "member_num", "join_style_id", "requests"}; a page that is
// absent or unreadable counts as none. Never fails.
DynValue club_info_parse(double now, i64 role, const std::optional<DynValue>& page);

// {"followers", "following", "follower_num", "following_num", "updated_at"}: read from the game
// once a visit, then answered from the context.
DynValue follow_lists_read(SocialVisitContext& context);

// The saved accounts with a viewer id, as (viewer id, slug): one pair per id, the last slug wins.
std::vector<std::pair<i64, std::string>> saved_account_slugs(const DynValue& accounts);

}  // namespace velmor::activities
