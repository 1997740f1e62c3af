/*
 * Works out from the visit's club page which gifts the account may still make. The caller first
 * builds a list of held counts with club_request_held_counts, then passes it to
 * club_donation_read, which sums the recorded gifts, orders the requests by closing time and hands
 * out the day's budget and the held items in that order. Neither changes the page, so its donation
 * records have to be current before the call.
 */
#include "activities/social/club/donation_rules.h"

#include <algorithm>
#include <limits>
#include <map>

#include "activities/social/common/social_errors.h"
#include "activities/social/common/social_values.h"
#include "activities/social/queue/social_visit_context.h"
#include "core/time/time_parse.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

constexpr i64 kItemsPerDonorPerRequest = 2;
constexpr i64 kItemsPerRequest = 10;

// A falsy value counts as an empty list; a truthy one that cannot be listed fails as a social
// error with the same message.
DynArray listed(const DynValue& value) {
  if (!value.truthy()) return {};
  try {
    return py_list(value);
  } catch (const Error& error) {
    throw social_error(error.message());
  }
}

i64 found_or(const std::map<i64, i64>& totals, i64 key, i64 fallback) {
  const auto found = totals.find(key);
  return found == totals.end() ? fallback : found->second;
}

}  // namespace

i64 request_member_int(const DynValue& request, std::string_view key) {
  return value_to_i64_or_zero(value_get(request, key));
}

std::vector<DonationCandidate> club_donation_read(const SocialVisitContext& context,
                                                  const HeldCounts& held) {
  const DynValue& club = context.own_club_page ? *context.own_club_page : DynValue::null();
  const DynValue& requests = value_get(club, "circle_item_request_array");
  const DynValue& donations = value_get(club, "circle_item_donate_array");
  const DynValue& donated = value_get(club, "daily_donated_count");
  i64 budget = kDonationsPerDay;
  // A count of 12 gives max(0, 10 - 12) = 0, so the loop below ends before its first candidate.
  if (donated.truthy()) budget = std::max<i64>(0, kDonationsPerDay - value_to_i64(donated));
  const double now = context.host.now();

  std::map<i64, i64> given;
  std::map<i64, i64> mine;
  for (const DynValue& donation : listed(donations)) {
    if (!donation.is_object()) continue;
    const i64 request_id = request_member_int(donation, "request_id");
    const i64 items = request_member_int(donation, "item_num");
    // `given` sums the gifts of all donors to a request, `mine` those of this account alone.
    // Records without a request id gather under key 0, which the candidate loop skips.
    given[request_id] += items;
    if (request_member_int(donation, "viewer_id") == context.viewer_id) mine[request_id] += items;
  }
  std::map<i64, i64> holding;
  for (const auto& [item, count] : held) holding[item] = count;

  struct Keyed {
    double closes;
    DynValue request;
  };
  std::vector<Keyed> open;
  for (const DynValue& request : listed(requests)) {
    if (!request.is_object()) continue;
    const double end = game_time_seconds(request["end_time"]);
    // A request without an end time sorts as infinity, after those that have one; the stable sort
    // keeps the page's order among equals.
    open.push_back({end == 0 ? std::numeric_limits<double>::infinity() : end, request});
  }
  std::ranges::stable_sort(open, {}, &Keyed::closes);

  std::vector<DonationCandidate> candidates;
  for (const Keyed& entry : open) {
    if (budget < 1) break;
    const DynValue& request = entry.request;
    const i64 request_id = request_member_int(request, "request_id");
    const i64 item = request_member_int(request, "item_id");
    if (request_id == 0) continue;
    if (request_member_int(request, "viewer_id") == context.viewer_id) continue;
    const double end = game_time_seconds(request["end_time"]);
    if (end != 0 && now >= end) continue;
    // With 1 item given by this account, 9 by all donors and 5 held, this is min(2 - 1, 10 - 9, 5)
    // = 1.
    const i64 count =
        std::min({kItemsPerDonorPerRequest - found_or(mine, request_id, 0),
                  kItemsPerRequest - found_or(given, request_id, 0), found_or(holding, item, 0)});
    if (count <= 0) continue;
    candidates.push_back({request, count});
    // Reserves the items for this request, so that a later one for the same item cannot count on
    // them: of 3 held, the first may get 2 and the next only 1.
    holding[item] -= count;
    --budget;
  }
  return candidates;
}

HeldCounts club_request_held_counts(SocialVisitContext& context, bool distinct) {
  const DynValue& club = context.own_club_page ? *context.own_club_page : DynValue::null();
  HeldCounts held;
  for (const DynValue& request : listed(value_get(club, "circle_item_request_array"))) {
    const i64 item = request_member_int(request, "item_id");
    const bool seen =
        std::ranges::any_of(held, [&](const auto& pair) { return pair.first == item; });
    if (distinct && seen) continue;
    held.emplace_back(item, context.api.item_count(item));
  }
  return held;
}

}  // namespace velmor::activities
