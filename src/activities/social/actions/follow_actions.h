// The queued actions on the account's follows: follow a player, remove a follower, unfollow one,
// re-read the lists, and thin the lists by rule, the longest idle first, never touching the
// players that the account's own runs rely on.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::activities {

struct SocialVisitContext;

void friend_follow(SocialVisitContext& context, const DynValue& action, const DynValue& args);
void friend_remove_follower(SocialVisitContext& context, const DynValue& action,
                            const DynValue& args);
void friend_refresh(SocialVisitContext& context, const DynValue& action, const DynValue& args);
void friend_unfollow(SocialVisitContext& context, const DynValue& action, const DynValue& args);
void follow_cleanup(SocialVisitContext& context, const DynValue& action, const DynValue& args);

// The clean-up's order: the most idle days first; an entry without a number (-1) after every one
// with a number of -1 or more; equal keys keep their order.
using FollowPair = std::pair<std::optional<double>, DynValue>;
void follow_cleanup_order(std::vector<FollowPair>& pairs);

}  // namespace velmor::activities
