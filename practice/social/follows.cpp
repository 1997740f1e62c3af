// Follows: whom the account follows (state 1), who follows it (2), and both at once (3).
#include <algorithm>

#include "core/ranges.h"
#include "practice/social/social_calls.h"
#include "practice/social/social_views.h"

namespace velmor::practice {
namespace {

constexpr int kFollowing = 1;
constexpr int kFollowedBy = 2;
constexpr int kMutual = 3;
// The lenders who follow each founding account, counted from the first.
constexpr int kFirstFollower = 3;
constexpr int kFollowers = 6;

// The state is worked out from the two lists at each call and never stored, so a change to either
// shows at once. It is 0 when neither follows the other.
int state_with(const Account& account, i64 viewer_id) {
  const bool following = contains(account.followed, viewer_id);
  const bool followed_by = account.social.followers.contains(viewer_id);
  if (following && followed_by) return kMutual;
  if (following) return kFollowing;
  return followed_by ? kFollowedBy : 0;
}

DynValue summary_of(const Call& call, i64 viewer_id) {
  const Club* club = club_of(call.state->clubs, viewer_id);
  return DynObject{{"viewer_id", viewer_id},
                   {"name", trainer_name(call, viewer_id)},
                   {"fan", trainer_fans(call, viewer_id)},
                   {"circle_id", club ? club->circle_id : 0},
                   {"friend_state", state_with(call.account, viewer_id)}};
}

// A missing time reads as 0, without adding an entry to the map.
i64 time_of(const std::map<i64, i64>& times, i64 viewer_id) {
  const auto found = times.find(viewer_id);
  return found == times.end() ? 0 : found->second;
}

}  // namespace

// Takes the lenders at index 3 to 8 and stores 0 as the time they began to follow. The index is
// not checked, so the list must hold at least nine lenders.
void add_founding_followers(Account& account, const std::vector<Lender>& lenders) {
  for (int index = kFirstFollower; index < kFirstFollower + kFollowers; ++index) {
    account.social.followers[lenders[index].viewer_id] = 0;
  }
}

// Reads the account as it stands, so callers must make their change first. After a mutual follow
// is ended by the account, the state here is 2 and the follow time is that of 0.
DynValue follow_reply(const Call& call, i64 viewer_id) {
  return DynObject{
      {"friend_data", DynObject{{"friend_viewer_id", viewer_id},
                                {"state", state_with(call.account, viewer_id)},
                                {"follow_time", game_time_text(time_of(
                                                    call.account.social.followed_at, viewer_id))}}},
      {"own_follow_num", std::ssize(call.account.followed)}};
}

// The friend list joins both directions with one entry per trainer. The first loop adds those the
// account follows, with state 1 or 3; the second adds those who only follow it, with state 2.
DynValue follow_list(Call& call) {
  const Account& account = call.account;
  DynArray followed;
  DynArray followers;
  DynArray friends;
  for (const i64 viewer_id : account.followed) {
    followed.push_back(summary_of(call, viewer_id));
    friends.push_back(
        DynObject{{"friend_viewer_id", viewer_id},
                  {"state", state_with(account, viewer_id)},
                  {"follow_time", game_time_text(time_of(account.social.followed_at, viewer_id))}});
  }
  for (const auto& [viewer_id, since] : account.social.followers) {
    followers.push_back(summary_of(call, viewer_id));
    // A mutual follower is already in the friend list from the first loop. The check stands after
    // the summary is added, because the follower list must still name them.
    if (contains(account.followed, viewer_id)) continue;
    friends.push_back(DynObject{{"friend_viewer_id", viewer_id},
                                {"state", kFollowedBy},
                                {"followed_time", game_time_text(since)}});
  }
  return DynObject{{"user_info_summary_list", std::move(followed)},
                   {"follower_info_summary_list", std::move(followers)},
                   {"friend_list", std::move(friends)},
                   {"follow_num", std::ssize(account.followed)},
                   {"follower_num", std::ssize(account.social.followers)}};
}

DynValue unfollow_trainer(Call& call) {
  const i64 viewer_id = long_argument(call.arguments, "friend_viewer_id");
  require(contains(call.account.followed, viewer_id), "the account does not follow that trainer",
          kOwnerNotFollowed);
  std::erase(call.account.followed, viewer_id);
  // The time is kept apart from the followed list and must go with it, or the reply would still
  // report the old follow time.
  call.account.social.followed_at.erase(viewer_id);
  call.record(Deed::TrainerUnfollowed, 0, static_cast<int>(call.account.followed.size()),
              std::to_string(viewer_id));
  return follow_reply(call, viewer_id);
}

DynValue follower_remove(Call& call) {
  const i64 viewer_id = long_argument(call.arguments, "friend_viewer_id");
  // Erasing and checking are one step: the map returns 1 if the trainer was there, and 0 removes
  // nothing and refuses the call.
  require(call.account.social.followers.erase(viewer_id) == 1,
          "that trainer does not follow the account", kNotAFollower);
  call.record(Deed::FollowerRemoved, 0, static_cast<int>(call.account.social.followers.size()),
              std::to_string(viewer_id));
  // The account's own follow of that trainer is left alone, so a state of 3 becomes 1 here.
  return follow_reply(call, viewer_id);
}

}  // namespace velmor::practice
