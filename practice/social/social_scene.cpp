// What the control request sets of an account's social side, and which requests reach beyond it.
#include <algorithm>

#include "core/ranges.h"
#include "core/text/numbers.h"
#include "practice/social/social_calls.h"
#include "practice/social/social_views.h"

namespace velmor::practice {
namespace {

// Kept by hand: an endpoint that is not listed makes is_social_request answer false. The names
// must match the endpoint text exactly. Follow and profile requests are not in the list.
constexpr std::string_view kSocialRequests[] = {"club_own",
                                                "club_detail",
                                                "club_list",
                                                "club_join",
                                                "club_invite_accept",
                                                "club_create",
                                                "club_edit",
                                                "club_invite",
                                                "club_invite_withdraw",
                                                "club_member_remove",
                                                "club_officer_set",
                                                "club_hand_over",
                                                "club_request_prepare",
                                                "club_request_item",
                                                "club_donate",
                                                "club_donate_bulk"};

// Reads an object such as {"30": 5} into the map 30 to 5; the keys arrive as text and are parsed
// to numbers. An absent key gives an empty map, so the callers can loop over the result without
// testing for it.
std::map<int, int> numbers_by_id(const DynValue& changes, std::string_view key) {
  std::map<int, int> numbers;
  if (!changes.contains(key)) return numbers;
  for (const auto& [id, count] : object_argument(changes, key)) {
    numbers[static_cast<int>(py_int_parse(id))] = int_argument(changes[key], id);
  }
  return numbers;
}

// Opens an item request of the account in its club, as a member of it would ask.
void item_request_place(GameState& state, const Account& account, const DynValue& changes,
                        i64 now) {
  // Works on the account it is given and throws value errors, where the members' own call refuses
  // with result codes.
  Club* club = club_of_mutable(state, account.viewer_id);
  if (!club) throw value_error("the account is in no club");
  const int item_id = int_argument(changes, "item_request");
  if (!club_item_requestable(item_id)) throw value_error("that item cannot be requested");
  // Replaces the account's earlier request even while it is still open, where item_request_open
  // would refuse. This keeps the rule of one request per account in the club.
  std::erase_if(club->item_requests,
                [&](const ItemRequest& request) { return request.viewer_id == account.viewer_id; });
  club->item_requests.push_back({.request_id = ++state.clubs.last_request_id,
                                 .viewer_id = account.viewer_id,
                                 .item_id = item_id,
                                 .end_time = now + kItemRequestSeconds});
}

}  // namespace

bool is_social_request(std::string_view endpoint) {
  return std::ranges::find(kSocialRequests, endpoint) != std::end(kSocialRequests);
}

// Applies only the keys that are present, in the fixed order of this code and not in the order of
// the input. An error thrown partway undoes nothing here: the edits above it have already been
// made.
void social_edit(GameState& state, Account& account, const DynValue& changes, i64 now) {
  AccountSocial& social = account.social;
  if (changes.contains("penalty_end_time")) {
    social.penalty_end_time = long_argument(changes, "penalty_end_time");
  }
  if (changes.contains("followers")) {
    // The list replaces the followers rather than adding to them, so an empty list removes them
    // all. Each new follower gets the present time as the start.
    social.followers.clear();
    for (const DynValue& id : list_argument(changes, "followers")) {
      social.followers[id.as_int().value_or(0)] = now;
    }
  }
  for (const auto& [card_id, exp] : numbers_by_id(changes, "card_exp")) {
    // Creates the card's entry if there is none. Exp and stock are set separately, so editing one
    // keeps the other.
    social.cards[card_id].exp = exp;
  }
  for (const auto& [card_id, stock] : numbers_by_id(changes, "card_stock")) {
    social.cards[card_id].stock = stock;
  }
  if (changes.contains("vouchers_disabled")) {
    social.vouchers_disabled = ids_argument(changes, "vouchers_disabled");
  }
  if (changes.contains("enable_circle_scout")) {
    social.enable_circle_scout = changes["enable_circle_scout"].truthy();
  }
  if (changes.contains("team_class")) social.team_class = int_argument(changes, "team_class");
  if (changes.contains("club_id")) {
    // The account leaves every club before it joins one, which keeps it in one club at most and
    // prevents a double entry when it is put into the club it is already in. With club_id 0 the
    // edit ends here.
    for (auto& [id, club] : state.clubs.by_id) {
      std::erase_if(club.members, [&](const ClubMember& member) {
        return member.viewer_id == account.viewer_id;
      });
    }
    const int club_id = int_argument(changes, "club_id");
    if (club_id != 0) {
      Club* club = find_in(state.clubs.by_id, club_id);
      if (!club) throw value_error("no such club");
      // Without "membership" the account joins as a plain member. A given number is stored as it
      // is, without a check against the known ranks.
      const int membership = changes.contains("membership") ? int_argument(changes, "membership")
                                                            : static_cast<int>(Membership::Member);
      club->members.push_back(
          {.viewer_id = account.viewer_id, .membership = membership, .joined_at = now});
    }
  }
  for (const int club_id : changes.contains("club_invites") ? ids_argument(changes, "club_invites")
                                                            : std::vector<int>{}) {
    Club* club = find_in(state.clubs.by_id, club_id);
    if (!club) throw value_error("no such club");
    // Inviting twice leaves a single entry, so the invitation takes up one place in the club's
    // list.
    if (!contains(club->invited, account.viewer_id)) club->invited.push_back(account.viewer_id);
  }
  // Must follow the club change: a single edit can then move the account into a club and place its
  // request there. Before it, the request would go to the former club or fail for want of one.
  if (changes.contains("item_request")) item_request_place(state, account, changes, now);
  // Comes last so that it works on the clubs with every edit applied.
  clubs_turn(state, now);
}

}  // namespace velmor::practice
