// The social side of the practice game: clubs, which several accounts and the lenders share, and
// what each account keeps of its follows, profile, cards and donations.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/types.h"

namespace velmor::practice {

// How a club takes new members.
enum class JoinStyle : int { Open = 1, Approval = 2, InviteOnly = 3 };

// The numbers of `circle_user.membership`.
enum class Membership : int { None = 0, Member = 1, Officer = 2, Leader = 3, Left = 4 };

struct ClubMember {
  i64 viewer_id = 0;
  int membership = 0;
  i64 joined_at = 0;

  auto fields() { return std::tie(viewer_id, membership, joined_at); }
};

// One open or closed request for an item, and who has given to it.
struct ItemRequest {
  int request_id = 0;
  i64 viewer_id = 0;
  int item_id = 0;
  i64 end_time = 0;
  int given = 0;

  auto fields() { return std::tie(request_id, viewer_id, item_id, end_time, given); }
};

struct Donation {
  int donate_id = 0;
  int request_id = 0;
  i64 viewer_id = 0;
  int item_num = 0;

  auto fields() { return std::tie(donate_id, request_id, viewer_id, item_num); }
};

struct Club {
  int circle_id = 0;
  std::string name;
  std::string comment;
  int join_style = static_cast<int>(JoinStyle::Open);
  int policy = 1;
  std::vector<ClubMember> members;  // accounts and lenders; those who left are gone
  std::vector<i64> join_requests;   // of an approval club, by viewer id
  std::vector<i64> invited;         // viewer ids the club has invited
  std::vector<ItemRequest> item_requests;
  std::vector<Donation> donations;

  auto fields() {
    return std::tie(circle_id, name, comment, join_style, policy, members, join_requests, invited,
                    item_requests, donations);
  }
};

struct Clubs {
  std::map<int, Club> by_id;
  int last_club_id = 0;
  int last_request_id = 0;
  int last_donate_id = 0;

  auto fields() { return std::tie(by_id, last_club_id, last_request_id, last_donate_id); }
};

// A support card's growth beyond its limit break: spare copies, and exp when it is below the cap.
struct CardGrowth {
  int exp = -1;  // -1: at the cap of its limit break
  int stock = 0;

  auto fields() { return std::tie(exp, stock); }
};

struct AccountSocial {
  // Whom the account follows, since when, and who follows it.
  std::map<i64, i64> followed_at;
  std::map<i64, i64> followers;  // viewer id to the time they followed
  // What the account was in when it last left a club, and when it may join again.
  int left_club_id = 0;
  i64 penalty_end_time = 0;
  i64 join_requested_at = 0;
  bool enable_circle_scout = true;

  // The trainer profile.
  int leader_chara_id = 0;
  int leader_dress_id = 0;
  std::string comment;
  int partner_trained_chara_id = 0;
  int profile_support_card_id = 0;

  std::map<int, CardGrowth> cards;
  std::vector<int> vouchers_disabled;  // exchange ids the game does not offer now
  // Donations given in `donated_day`, the game day.
  std::string donated_day;
  int donated_count = 0;
  int team_class = 1;

  auto fields() {
    return std::tie(followed_at, followers, left_club_id, penalty_end_time, join_requested_at,
                    enable_circle_scout, leader_chara_id, leader_dress_id, comment,
                    partner_trained_chara_id, profile_support_card_id, cards, vouchers_disabled,
                    donated_day, donated_count, team_class);
  }
};

}  // namespace velmor::practice
