// Club item requests and donations. A member keeps one request open for eight hours, for an item
// that may be requested; others give to it within the game's limits: 10 donations a game day per
// donor (a donation is one gift to one request, of one or two items), 2 items per donor per
// request and 10 per request, never to their own request, never more than they hold, and only with
// the count they hold stated right.
#include <fmt/core.h>

#include <algorithm>

#include "core/ranges.h"
#include "core/time/date_time.h"
#include "practice/account/wallet.h"
#include "practice/social/social_calls.h"
#include "practice/social/social_views.h"

namespace velmor::practice {
namespace {

// Gives the caller's club by reference so that handlers can change it in place. Each handler here
// calls it first, so an account without a club is refused with kNotClubMember before its arguments
// are read.
Club& members_club(Call& call) {
  Club* club = club_of_mutable(*call.state, call.account.viewer_id);
  require(club != nullptr, "the account is in no club", kNotClubMember);
  return *club;
}

// The day's count is reset lazily: the first call on a new game day stores that day and sets the
// count to 0. With 10 gifts stored for yesterday, today's first call yields 0. The result is a
// reference into the account, so give() can increment it directly; take a copy where the stored
// count must not change.
int& donated_today(Call& call) {
  AccountSocial& social = call.account.social;
  const std::string today = game_day_of(static_cast<double>(call.now));
  if (social.donated_day != today) {
    social.donated_day = today;
    social.donated_count = 0;
  }
  return social.donated_count;
}

// Sums items, not donations: two earlier gifts of one item each to the request make 2. Request ids
// come from a counter that only rises, so donations to older requests never mix in.
int given_by(const Club& club, int request_id, i64 viewer_id) {
  int given = 0;
  for (const Donation& donation : club.donations) {
    if (donation.request_id == request_id && donation.viewer_id == viewer_id) {
      given += donation.item_num;
    }
  }
  return given;
}

struct Gift {
  int request_id = 0;
  int count = 0;
  int held_before = 0;  // as the client states it
};

// Checks one gift against every limit; `planned` holds what earlier gifts of the same request use.
ItemRequest& checked_request(Call& call, Club& club, const Gift& gift, int already_today,
                             const std::map<int, int>& planned_items) {
  // The result refers into club.item_requests, so no request may be added or erased while a caller
  // still holds it.
  const auto found =
      std::ranges::find(club.item_requests, gift.request_id, &ItemRequest::request_id);
  require(found != club.item_requests.end(), "there is no such request", kRequestClosed);
  ItemRequest& request = *found;
  // A request whose end_time equals now is already closed, and so is one that has received its ten
  // items.
  require(request.end_time > call.now && request.given < kItemsPerRequest, "the request is closed",
          kRequestClosed);
  require(request.viewer_id != call.account.viewer_id, "a member cannot give to their own request");
  require(gift.count >= 1, "give one item at least");
  // planned_items is keyed by item id and sums what earlier gifts of the same bulk call will take.
  // The stated count is compared with the full holding, not with what the plan leaves. With 3 held
  // and 2 planned, the client must still state 3, while only 1 can be given.
  const int held = items_held(call.account, request.item_id);
  const auto planned = planned_items.find(request.item_id);
  const int used = planned == planned_items.end() ? 0 : planned->second;
  require(gift.held_before == held, "the stated count is not what the account holds",
          kStaleBalance);
  require(held - used >= gift.count, "the account does not hold that many");
  // already_today counts gifts, whatever their size: at 9 one more passes, at 10 it is refused.
  require(already_today < kDonationsPerDay, "the day's donations are all given", kDonationLimit);
  // Earlier gifts by this donor count too: after one item, a gift of two would make 3 and is
  // refused.
  require(given_by(club, request.request_id, call.account.viewer_id) + gift.count <=
              kDonationsPerDonorPerRequest,
          "a member gives two items to a request at most", kDonationLimit);
  require(request.given + gift.count <= kItemsPerRequest, "a request takes ten items at most",
          kDonationLimit);
  return request;
}

// Checks nothing itself, so the gift must have passed checked_request first. The day's count rises
// by one even for a gift of two items, while the request and both holdings move by the item count.
void give(Call& call, Club& club, ItemRequest& request, int count) {
  call.account.items[request.item_id] -= count;
  request.given += count;
  ++donated_today(call);
  const int id = ++call.state->clubs.last_donate_id;
  club.donations.push_back({.donate_id = id,
                            .request_id = request.request_id,
                            .viewer_id = call.account.viewer_id,
                            .item_num = count});
  // The asker receives the item at once.
  if (Account* asker = find_in(call.state->accounts, request.viewer_id)) {
    // An asker who has no account in the state receives nothing, but the request still counts the
    // gift.
    asker->items[request.item_id] += count;
  }
  call.record(Deed::ItemDonated, request.item_id, count, std::to_string(request.request_id));
}

// Must run after give(), so that the count, the donations and the holdings show the new state.
DynValue donation_reply(Call& call, const Club& club) {
  return DynObject{{"daily_donated_count", donated_today(call)},
                   {"circle_item_donate_array", donations_view(club)},
                   {"user_item_array", items_view(call.account)}};
}

}  // namespace

DynValue item_request_prepare(Call& call) {
  // Called only for its refusal; the club itself is not needed.
  members_club(call);
  return DynObject{};
}

DynValue item_request_open(Call& call) {
  Club& club = members_club(call);
  const int item_id = call.number("item_id");
  require(club_item_requestable(item_id) && call.world.items.contains(item_id),
          "that item cannot be requested", kNotRequestable);
  // Only the end time frees the account here. A request that already has its ten items still
  // blocks a new one until its eight hours are over.
  for (const ItemRequest& request : club.item_requests) {
    require(request.viewer_id != call.account.viewer_id || request.end_time <= call.now,
            "the account has a request open", kItemRequestOpen);
  }
  // A closed request of the account makes way for the new one.
  std::erase_if(club.item_requests, [&](const ItemRequest& request) {
    return request.viewer_id == call.account.viewer_id;
  });
  // The id is drawn from a counter shared by the clubs, and only after the checks, so a refused
  // call uses up no id.
  const ItemRequest request{.request_id = ++call.state->clubs.last_request_id,
                            .viewer_id = call.account.viewer_id,
                            .item_id = item_id,
                            .end_time = call.now + kItemRequestSeconds};
  club.item_requests.push_back(request);
  call.record(Deed::ItemRequested, item_id, request.request_id);
  return DynObject{{"request_id", request.request_id},
                   {"item_request_end_time", game_time_text(request.end_time)}};
}

DynValue club_donate(Call& call) {
  Club& club = members_club(call);
  const Gift gift{.request_id = call.number("request_id"),
                  .count = call.number("item_num"),
                  .held_before = call.number("client_own_num")};
  // A single gift has no plan, hence the empty map. The reference stays valid through give(),
  // which appends to the donations but leaves the list of requests alone.
  ItemRequest& request = checked_request(call, club, gift, donated_today(call), {});
  give(call, club, request, gift.count);
  return donation_reply(call, club);
}

// Works in two passes: the first checks and plans every gift, the second carries them out. A
// refusal at any gift therefore comes before items move, and the call gives all or nothing.
DynValue club_donate_bulk(Call& call) {
  Club& club = members_club(call);
  const std::vector<int> ids = ids_argument(call.arguments, "request_id_array");
  const DynArray& held = list_argument(call.arguments, "client_item_data_array");
  require(!ids.empty() && ids.size() == held.size(), "one held count for each request");
  std::vector<std::pair<int, int>> gifts;  // request index, count
  std::map<int, int> planned_items;
  // A copy, not a reference: planning counts ahead without touching the account's stored count.
  int today = donated_today(call);
  for (size_t index = 0; index < ids.size(); ++index) {
    // The plan does not track what it adds to a request, so a repeated id would be checked twice
    // against the same totals and could exceed the limits per request.
    require(std::ranges::count(ids, ids[index]) == 1, "a request is named once");
    // A bulk donation gives each request as much as the limits allow.
    Gift gift{
        .request_id = ids[index], .count = 1, .held_before = int_argument(held[index], "number")};
    const auto found =
        std::ranges::find(club.item_requests, gift.request_id, &ItemRequest::request_id);
    if (found != club.item_requests.end()) {
      const int item = found->item_id;
      // Takes the smallest of three remainders. A donor who gave 1 of 2, to a request at 7 of 10,
      // with 5 held and 1 planned, gets min(1, 3, 4) = 1. When nothing is left, the floor of 1
      // makes checked_request refuse the whole call instead of planning an empty gift.
      gift.count =
          std::max(1, std::min({kDonationsPerDonorPerRequest -
                                    given_by(club, found->request_id, call.account.viewer_id),
                                kItemsPerRequest - found->given,
                                items_held(call.account, item) - planned_items[item]}));
    }
    ItemRequest& request = checked_request(call, club, gift, today, planned_items);
    require(int_argument(held[index], "item_id") == request.item_id,
            "the held count is of another item");
    planned_items[request.item_id] += gift.count;
    // With 8 given today, the third gift of the call sees 10 and is refused.
    ++today;
    // The first number is the request's id, not its position; the second pass looks the request up
    // by it.
    gifts.emplace_back(request.request_id, gift.count);
  }
  for (const auto& [request_id, count] : gifts) {
    // The lookup needs no check for a miss: the first pass found each id, and give() removes no
    // request.
    give(call, club, *std::ranges::find(club.item_requests, request_id, &ItemRequest::request_id),
         count);
  }
  return donation_reply(call, club);
}

}  // namespace velmor::practice
