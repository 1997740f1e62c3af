/*
 * Sends gifts and keeps the tried ids, the client's item counts and the visit's club page in step
 * with them. Both ways of sending save the tried ids before the game request goes out; after an
 * answer they lower the counts and merge the answer's records into the page. The bulk way also
 * tells a refusal, which restores the tried ids and leaves the requests to single gifts, from a
 * lost answer, which keeps them marked.
 */
#include "activities/social/club/donation_send.h"

#include <algorithm>
#include <map>
#include <set>

#include "activities/social/common/social_errors.h"
#include "activities/social/common/social_values.h"
#include "activities/social/queue/social_visit_context.h"
#include "career/start/account_view.h"
#include "core/value/value.h"
#include "game/api/game_error.h"

namespace velmor::activities {
namespace {

using game::GameApiError;

DynArray list_or_empty(const DynValue& value) {
  if (!value.truthy()) return {};
  try {
    return py_list(value);
  } catch (const Error& error) {
    throw social_error(error.message());
  }
}

// The id has no fallback to 0, unlike the other members: both senders read it before they mark or
// send anything, so a request without one throws with no trace left.
i64 required_request_id(const DynValue& request) {
  const DynValue* id = request.is_object() ? request.find("request_id") : nullptr;
  if (!id) throw key_error("'request_id'");
  return value_to_i64(*id);
}

// Puts the answer's donation count and records into the visit's own-club answer, in place of
// the old records of the requests that were sent.
void own_club_page_update(SocialVisitContext& context, const DynValue& data,
                          const std::set<i64>& sent) {
  if (!context.own_club_page) context.own_club_page = DynObject{};
  DynValue& page = *context.own_club_page;
  if (!page.is_object() || !data.is_object()) return;
  if (const DynValue* count = data.find("daily_donated_count"))
    page.set("daily_donated_count", *count);
  const DynValue& records = data["circle_item_donate_array"];
  // Without an array of records in the answer the old ones stay, though the count above may
  // already be replaced.
  if (!records.is_array()) return;
  DynArray kept;
  for (const DynValue& record : list_or_empty(page["circle_item_donate_array"])) {
    // Records of the sent requests give way to those of the answer. Keeping both would count a
    // repeated gift twice in club_donation_read, which adds up every record of a request.
    if (!sent.contains(value_to_i64_or_zero(value_get(record, "request_id"))))
      kept.push_back(record);
  }
  for (const DynValue& record : records.items()) kept.push_back(record);
  page.set("circle_item_donate_array", std::move(kept));
}

// A refusal leaves the requests to the one-by-one gifts. A lost answer may have given already,
// and so may a busy one: the game can answer 208 after it acted, and a gift sent again would be
// a second one.
bool answer_was_lost(const GameApiError& error) {
  if (is_busy_error(error)) return true;
  // A transport rejection whose message starts with "API error " is taken as a refusal by the
  // game; the others leave open whether the gift arrived.
  return error.type() == GameApiError::Type::TransportRejected &&
         !error.message().starts_with("API error ");
}

bool not_signed_in(const GameApiError& error) {
  return error.type() == GameApiError::Type::RuntimeError ||
         (error.type() == GameApiError::Type::AuthError && !error.code());
}

// The requests tried today, saved before a gift goes out: the visit stores its results only when
// it ends, and a visit killed after the gift would otherwise give it again at the next.
void tried_ids_keep(SocialVisitContext& context) {
  // Without a slug there is no state to save under, and the ids live only in the context.
  if (context.slug.empty()) return;
  DynArray ids;
  for (const i64 id : context.tried_ids) ids.emplace_back(id);
  context.states.update(context.slug, [&](DynValue& state) {
    // Writes the whole set and not just the new ids, which is what lets the bulk way undo its
    // marks by saving once more.
    state.set("club_donate_tried", DynObject{{"day", context.today}, {"ids", std::move(ids)}});
  });
}

}  // namespace

void club_reply_ensure(SocialVisitContext& context) {
  if (context.own_club_page) return;
  context.own_club_page = career::reply_data_or_empty(context.api.own_club_load());
}

SendOutcome club_donation_send(SocialVisitContext& context, const DynValue& request, i64 wanted) {
  const i64 item = value_to_i64_or_zero(value_get(request, "item_id"));
  const i64 held = context.api.item_count(item);
  // The held count is read anew, since an earlier gift may have lowered it after the candidates
  // were chosen. With 2 wanted and 1 held, 1 is sent; with none held, the function returns before
  // the request is marked as tried.
  const i64 count = std::min(wanted, held);
  if (count <= 0) return SendOutcome::NothingToGive;
  const i64 request_id = required_request_id(request);
  context.tried_ids.insert(request_id);
  // Set before the call, because a call that throws may still have moved items.
  context.items_changed = true;
  tried_ids_keep(context);
  const DynValue data =
      career::reply_data_or_empty(context.api.donate_to_request(request_id, count, held));
  // Reached only when the call returned. The result cannot fall below 0, as `count` is at most
  // `held`.
  context.api.item_count_set(item, held - count);
  // Has to come before the update, which would otherwise start from an empty page that holds
  // nothing but this answer's records.
  club_reply_ensure(context);
  own_club_page_update(context, data, {request_id});
  return SendOutcome::Given;
}

BulkOutcome club_bulk_donate(SocialVisitContext& context,
                             const std::vector<DonationCandidate>& candidates) {
  if (candidates.size() < 2) return BulkNotDone{};
  std::vector<i64> request_ids;
  DynArray held_items;
  std::map<i64, i64> item_of;  // request id to its item
  for (const DonationCandidate& candidate : candidates) {
    const i64 item = value_to_i64_or_zero(value_get(candidate.request, "item_id"));
    const i64 request_id = required_request_id(candidate.request);
    request_ids.push_back(request_id);
    // Each candidate adds an entry, so two requests for the same item repeat it with the same
    // count.
    held_items.push_back(DynObject{{"item_id", item}, {"number", context.api.item_count(item)}});
    item_of[request_id] = item;
  }
  const DynValue& page = context.own_club_page ? *context.own_club_page : DynValue::null();
  // The old count and the old donation ids are taken before the page is updated below; they are
  // what tells the new gifts from the earlier ones.
  const i64 before = value_to_i64_or_zero(value_member(page, "daily_donated_count"));
  std::set<std::string> known;
  for (const DynValue& record : list_or_empty(value_member(page, "circle_item_donate_array"))) {
    known.insert(py_str(value_member(record, "donate_id")));
  }

  // Kept before the gifts go out, and forgotten again if the game refuses them all.
  const std::set<i64> tried_before = context.tried_ids;
  context.tried_ids.insert(request_ids.begin(), request_ids.end());
  tried_ids_keep(context);
  DynValue data;
  try {
    data = career::reply_data_or_empty(context.api.donate_bulk(request_ids, std::move(held_items)));
  } catch (const GameApiError& error) {
    if (not_signed_in(error) || !answer_was_lost(error)) {
      // Restores the snapshot instead of erasing this batch's ids, so that an id that was already
      // marked before the call stays marked.
      context.tried_ids = tried_before;
      tried_ids_keep(context);
    }
    if (not_signed_in(error)) return BulkNotDone{};
    if (!answer_was_lost(error)) {
      context.log("debug",
                  fmt::format("Club: the bulk donation was refused ({}) - donating request by "
                              "request.",
                              game::game_error_code_text(error)));
      return BulkNotDone{};
    }
    context.tried_ids.insert(request_ids.begin(), request_ids.end());
    // The items may be gone although no count is known, so the cached counts stay as they are and
    // only the change is flagged.
    context.items_changed = true;
    context.log("warning", fmt::format("Club: the bulk donation's answer was lost ({}) - not "
                                       "retried today.",
                                       error.message()));
    // Answers BulkDone and not BulkNotDone, because the latter would make the caller send the same
    // gifts one by one.
    return BulkDone{0};
  }
  context.tried_ids.insert(request_ids.begin(), request_ids.end());
  context.items_changed = true;

  i64 count = 0;
  std::map<i64, i64> given;  // item to the items given
  for (const DynValue& record : list_or_empty(value_member(data, "circle_item_donate_array"))) {
    const i64 request_id = value_to_i64_or_zero(value_member(record, "request_id"));
    if (value_to_i64_or_zero(value_member(record, "viewer_id")) != context.viewer_id) continue;
    // The answer may list gifts from before this call. Only a record by this account, with a
    // donation id not yet on the page and for a request of this batch, counts as new.
    if (known.contains(py_str(value_member(record, "donate_id")))) continue;
    const auto item = item_of.find(request_id);
    if (item == item_of.end()) continue;
    // Summed by item, since several requests may ask for the same one: two gifts of 2 lower its
    // count once by 4.
    given[item->second] += value_to_i64_or_zero(value_member(record, "item_num"));
    ++count;
  }
  for (const auto& [item, items] : given) {
    context.api.item_count_set(item, std::max<i64>(0, context.api.item_count(item) - items));
  }
  // The game's own counter wins over the records counted above: 3 before and 7 after make 4
  // donations. If it is absent, unreadable or lower than before, the number of new records stands.
  if (const auto after = attempt([&] { return value_to_i64_or_zero(data["daily_donated_count"]); });
      after && !data["daily_donated_count"].is_null() && *after >= before) {
    count = *after - before;
  }
  own_club_page_update(context, data, std::set<i64>(request_ids.begin(), request_ids.end()));
  return BulkDone{count};
}

}  // namespace velmor::activities
