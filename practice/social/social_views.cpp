/*
 * Turns clubs, their members, requests, invitations and donations into the objects that replies
 * carry. The larger views for the own club, the club detail and the home are put together from
 * smaller ones, so a changed field shows in each reply that uses it. Names and fans come from one
 * pair of lookups that try the accounts first and then the lenders. The views read the call and
 * the club without changing them, so a handler must finish its changes before it builds a reply.
 * The rule for which items may be requested is also here, shared by the member's call and the
 * control request.
 */
#include "practice/social/social_views.h"

#include <fmt/core.h>

#include <algorithm>

#include "core/ranges.h"
#include "core/time/date_time.h"

namespace velmor::practice {
namespace {

// Summed afresh from the members at each call, so the total follows joins and departures without
// being stored.
i64 total_fans(const Call& call, const Club& club) {
  i64 total = 0;
  for (const ClubMember& member : club.members) total += trainer_fans(call, member.viewer_id);
  return total;
}

// Takes the first member with the leader's rank, or 0 if the club has none.
i64 leader_of(const Club& club) {
  const auto leader = std::ranges::find(club.members, static_cast<int>(Membership::Leader),
                                        &ClubMember::membership);
  return leader == club.members.end() ? 0 : leader->viewer_id;
}

// The ranking is derived, not kept: the rank comes from the club's id and the points from its
// present fans. Club 7003 ranks 3 this month and 4 last month; with 6000 fans it has 6000 / 12 =
// 500 points and 6000 / 15 = 400. The division drops the remainder.
DynValue ranking_view(const Call& call, const Club& club, int months_ago) {
  const i64 fans = total_fans(call, club);
  return DynObject{{"rank", club.circle_id - kFirstClubId + 1 + months_ago},
                   {"point", fans / (12 + 3 * months_ago)}};
}

// The last login is not tracked: each member is shown as seen one hour before the call. The fan
// count goes out under two keys with the same value.
DynValue members_view(const Call& call, const Club& club) {
  DynArray members;
  for (const ClubMember& member : club.members) {
    const i64 fans = trainer_fans(call, member.viewer_id);
    members.push_back(DynObject{{"viewer_id", member.viewer_id},
                                {"circle_id", club.circle_id},
                                {"name", trainer_name(call, member.viewer_id)},
                                {"membership", member.membership},
                                {"join_time", game_time_text(member.joined_at)},
                                {"last_login_time", game_time_text(call.now - 3600)},
                                {"fan", fans},
                                {"fans", fans}});
  }
  return members;
}

DynValue join_requests_view(const Club& club) {
  DynArray requests;
  for (const i64 viewer_id : club.join_requests) {
    requests.push_back(DynObject{{"viewer_id", viewer_id}, {"circle_id", club.circle_id}});
  }
  return requests;
}

DynValue invites_view(const Call& call, const Club& club) {
  DynArray invites;
  for (const i64 viewer_id : club.invited) {
    invites.push_back(DynObject{{"viewer_id", viewer_id},
                                {"circle_id", club.circle_id},
                                {"name", trainer_name(call, viewer_id)}});
  }
  return invites;
}

}  // namespace

// Takes an instant in seconds and writes it as UTC, to the second. The views and the follow
// replies share this form.
std::string game_time_text(i64 instant) {
  return format_time(utc_time_of(static_cast<double>(instant)), "%Y-%m-%d %H:%M:%S");
}

// An account comes before a lender with the same id. An id that is neither gives an empty name,
// not an error.
std::string trainer_name(const Call& call, i64 viewer_id) {
  if (const Account* account = find_in(call.state->accounts, viewer_id)) return account->name;
  const Lender* lender = find_lender(call.lenders, viewer_id);
  return lender ? lender->name : std::string();
}

// For an account, adds up the fans of its veterans; one without veterans has 0 and is not looked
// up among the lenders. A lender has one veteran to go by, whose fans count 40 times: 1000 become
// 40000. An unknown id gives 0.
i64 trainer_fans(const Call& call, i64 viewer_id) {
  if (const Account* account = find_in(call.state->accounts, viewer_id)) {
    i64 fans = 0;
    for (const Veteran& veteran : account->veterans) fans += veteran.fans;
    return fans;
  }
  const Lender* lender = find_lender(call.lenders, viewer_id);
  return lender ? 40 * lender->veteran.fans : 0;
}

DynValue club_info_view(const Call& call, const Club& club) {
  return DynObject{{"circle_id", club.circle_id},
                   {"name", club.name},
                   {"comment", club.comment},
                   {"join_style", club.join_style},
                   {"policy", club.policy},
                   {"member_num", std::ssize(club.members)},
                   {"leader_viewer_id", leader_of(club)},
                   {"total_fans", total_fans(call, club)}};
}

// Describes the caller's standing in this club, which need not be their own: someone who is not a
// member gets the rank None.
DynValue club_user_view(const Call& call, const Club& club) {
  const Account& account = call.account;
  const auto member = std::ranges::find(club.members, account.viewer_id, &ClubMember::viewer_id);
  DynValue user =
      DynObject{{"circle_id", club.circle_id},
                {"viewer_id", account.viewer_id},
                {"membership", member == club.members.end() ? static_cast<int>(Membership::None)
                                                            : member->membership}};
  // Left is shown only while the account is outside the club it last left. After rejoining, the
  // member's real rank stands even if left_club_id still names this club.
  if (member == club.members.end() && account.social.left_club_id == club.circle_id) {
    user.set("membership", static_cast<int>(Membership::Left));
  }
  user.set("penalty_end_time", game_time_text(account.social.penalty_end_time));
  // The key is present only if the account has a request in the list. Its end time is sent even
  // when it has passed, unlike in item_requests_view, which hides ended requests.
  for (const ItemRequest& request : club.item_requests) {
    if (request.viewer_id == account.viewer_id) {
      user.set("item_request_end_time", game_time_text(request.end_time));
    }
  }
  return user;
}

DynValue item_requests_view(const Club& club, i64 now) {
  DynArray requests;
  for (const ItemRequest& request : club.item_requests) {
    // The exact opposite of the test for an open request in checked_request, so the list offers
    // only what can still take a gift. Keep the two in step. Closed requests stay in the club and
    // are merely left out here.
    if (request.end_time <= now || request.given >= kItemsPerRequest) continue;
    requests.push_back(DynObject{{"request_id", request.request_id},
                                 {"viewer_id", request.viewer_id},
                                 {"item_id", request.item_id},
                                 {"item_num", request.given},
                                 {"end_time", game_time_text(request.end_time)}});
  }
  return requests;
}

// Lists every donation the club holds, also those to requests that item_requests_view no longer
// shows.
DynValue donations_view(const Club& club) {
  DynArray donations;
  for (const Donation& donation : club.donations) {
    donations.push_back(DynObject{{"donate_id", donation.donate_id},
                                  {"request_id", donation.request_id},
                                  {"viewer_id", donation.viewer_id},
                                  {"item_num", donation.item_num}});
  }
  return donations;
}

DynValue own_club_view(const Call& call, const Club& club) {
  const auto member =
      std::ranges::find(club.members, call.account.viewer_id, &ClubMember::viewer_id);
  // The comparison relies on the order of the Membership values: ranks from Officer upwards may
  // invite. It also needs a free place: with 29 invitations out it is true, with 30 false.
  const bool may_invite = member != club.members.end() &&
                          member->membership >= static_cast<int>(Membership::Officer) &&
                          std::ssize(club.invited) < kMaxInvites;
  // The stored count is valid only for its own day. The call is constant here, so the count cannot
  // be reset as donated_today does; an older day is shown as 0 instead, and 10 gifts from
  // yesterday do not appear as today's.
  const AccountSocial& social = call.account.social;
  return DynObject{
      {"circle_info", club_info_view(call, club)},
      {"circle_user", club_user_view(call, club)},
      {"circle_user_array", members_view(call, club)},
      {"circle_request_array", join_requests_view(club)},
      {"circle_scout_array", invites_view(call, club)},
      {"circle_item_request_array", item_requests_view(club, call.now)},
      {"circle_item_donate_array", donations_view(club)},
      {"daily_donated_count",
       social.donated_day == game_day_of(static_cast<double>(call.now)) ? social.donated_count : 0},
      {"is_scout_able", may_invite},
      {"circle_ranking_this_month", ranking_view(call, club, 0)},
      {"circle_ranking_last_month", ranking_view(call, club, 1)}};
}

// Serves any club, whether or not the caller is in it. With no_join_user set, the key for join
// requests stays in the reply but holds an empty list.
DynValue club_detail_view(const Call& call, const Club& club, bool no_join_user) {
  DynArray summaries;
  for (const ClubMember& member : club.members) {
    summaries.push_back(DynObject{{"viewer_id", member.viewer_id},
                                  {"name", trainer_name(call, member.viewer_id)},
                                  {"fan", trainer_fans(call, member.viewer_id)},
                                  {"circle_id", club.circle_id}});
  }
  DynValue detail = DynObject{{"circle_info", club_info_view(call, club)},
                              {"circle_user_array", members_view(call, club)},
                              {"summary_user_info_array", std::move(summaries)},
                              {"circle_scout_array", invites_view(call, club)},
                              {"circle_request_array", join_requests_view(club)},
                              {"circle_ranking_this_month", ranking_view(call, club, 0)},
                              {"circle_ranking_last_month", ranking_view(call, club, 1)}};
  // Asked without the members who wait to join, the game leaves their list out.
  if (no_join_user) detail.set("circle_request_array", DynArray{});
  return detail;
}

// Every club is listed, and those that invite the account appear a second time as offers. The
// "disable" key is added only while the penalty runs; at the very second it ends, the offer is
// free again.
DynValue club_list_view(const Call& call) {
  DynArray clubs;
  DynArray offers;
  for (const auto& [id, club] : call.state->clubs.by_id) {
    clubs.push_back(club_info_view(call, club));
    if (contains(club.invited, call.account.viewer_id)) {
      DynValue offer =
          DynObject{{"circle_id", id}, {"viewer_id", call.account.viewer_id}, {"name", club.name}};
      // Until the penalty is over an invitation cannot be taken.
      if (call.now < call.account.social.penalty_end_time) offer.set("disable", 1);
      offers.push_back(std::move(offer));
    }
  }
  return DynObject{{"circle_info_array", std::move(clubs)},
                   {"circle_scout_array", std::move(offers)}};
}

// The ranges include both ends: 92 passes and 93 does not, and 178 is left out between 177 and
// 179. This tests the id alone; whether the world knows the item is a separate check in
// item_request_open.
bool club_item_requestable(int item_id) {
  return item_id == 1 || item_id == 4 || item_id == 7 || item_id == 10 || item_id == 13 ||
         (item_id >= 69 && item_id <= 92) || (item_id >= 101 && item_id <= 106) ||
         (item_id >= 175 && item_id <= 177) || item_id == 179;
}

DynValue club_home_view(const Call& call) {
  const Club* club = club_of(call.state->clubs, call.account.viewer_id);
  // An account without a club is shown the one it last left, where club_user_view can then give
  // the rank Left.
  if (!club) club = find_in(call.state->clubs.by_id, call.account.social.left_club_id);
  // With no club to show, both keys are still sent, each with an empty object.
  if (!club) return DynObject{{"circle_info", DynObject{}}, {"circle_user", DynObject{}}};
  return DynObject{{"circle_info", club_info_view(call, *club)},
                   {"circle_user", club_user_view(call, *club)}};
}

}  // namespace velmor::practice
