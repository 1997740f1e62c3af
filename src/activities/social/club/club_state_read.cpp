/*
 * Closes a visit by turning what the context gathered into one SocialVisitOutcome and saving it.
 * Pages held in the context serve as input, and a page dropped beforehand is loaded again. The
 * club comes first, because the join requests may use the detail page it loads and the owned
 * counts need its requests. After the state update returns, a club with members is mirrored to the
 * other accounts. Failures of the club, follow list and mirror steps become log warnings, while
 * inventory and save failures are held back and rethrown once the update is done.
 */
#include "activities/social/club/club_state_read.h"

#include <fmt/core.h>

#include "activities/social/club/club_data.h"
#include "activities/social/club/club_mirror.h"
#include "activities/social/club/club_readers.h"
#include "activities/social/club/club_record.h"
#include "activities/social/club/club_search.h"
#include "activities/social/club/club_state_save.h"
#include "activities/social/club/follow_lists.h"
#include "activities/social/common/social_errors.h"
#include "activities/social/common/social_values.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

DynValue reply_data_or_empty(const DynValue& reply) {
  return reply.is_object() && reply["data"].truthy() ? reply["data"] : DynValue(DynObject{});
}

bool is_member(i64 membership) { return membership >= 1 && membership <= 3; }

// The club-detail page of the home's club; an empty page when the home shows none.
void club_detail_ensure(SocialVisitContext& context) {
  // A page already held, even an empty one, is kept, so a second call costs no game request until
  // the page is reset.
  if (context.club_detail_page) return;
  const DynValue& id_value = club_data_read(context.home).circle_info["circle_id"];
  const i64 circle_id = id_value.truthy() ? value_to_i64(id_value) : 0;
  context.club_detail_page =
      circle_id == 0 ? DynValue(DynObject{})
                     : reply_data_or_empty(context.api.club_detail_load(circle_id, false));
}

DynValue page_or_empty(const std::optional<DynValue>& page) {
  return page && page->truthy() ? *page : DynValue(DynObject{});
}

// The club record of the visit, from the game's pages; the club upkeep completes it.
DynValue club_refresh(SocialVisitContext& context) {
  // An account with a club needs its own-club and detail pages; one without needs just the club
  // list.
  if (club_membership_read(context.home) != 0) {
    if (!context.own_club_page) {
      context.own_club_page = reply_data_or_empty(context.api.own_club_load());
    }
    club_detail_ensure(context);
  } else if (!context.club_list_page) {
    context.club_list_page = reply_data_or_empty(context.api.club_list_load());
  }
  const double checked_at = context.host.now();
  const DynValue& home_data =
      context.home["data"].is_object() ? context.home["data"] : context.home;
  const DynValue circle_data = value_or_empty_object(value_get(home_data, "circle_data"));
  DynValue info =
      circle_data["circle_info"].is_object() ? circle_data["circle_info"] : DynValue(DynObject{});
  const DynValue user = value_or_empty_object(circle_data["circle_user"]);
  const DynValue own = page_or_empty(context.own_club_page);
  const DynValue detail = page_or_empty(context.club_detail_page);

  const DynValue& fresh = own["circle_info"].truthy() ? own["circle_info"] : detail["circle_info"];
  if (fresh.truthy()) {
    if (!fresh.is_object()) {
      throw social_error(fmt::format("'{}' object has no attribute 'items'", fresh.type_name()));
    }
    // Fresh fields win over the home's, and fields missing from the fresh page survive: home id 7
    // and name A with a fresh name B gives id 7 and name B.
    for (const auto& [key, value] : fresh.members()) info.set(key, value);
  }
  i64 membership = value_to_i64_or_zero(value_get(user, "membership"));
  const DynValue& roster =
      detail["circle_user_array"].truthy() ? detail["circle_user_array"] : own["circle_user_array"];
  for (const DynValue& entry : roster.truthy() ? py_list(roster) : DynArray{}) {
    if (!entry.is_object()) continue;
    if (value_to_i64_or_zero(entry["viewer_id"]) != context.viewer_id) continue;
    const i64 own_membership = value_to_i64_or_zero(entry["membership"]);
    // The roster entry outranks the membership in the home data; a 0 or missing number there
    // changes nothing.
    if (own_membership != 0) membership = own_membership;
  }
  // Membership is judged on the merged data, so this can differ from the check at the top of the
  // function: a home that says 2 and a roster entry that says 4 give false.
  const bool in_club = is_member(membership) && info["circle_id"].truthy();
  DynObject record{{"in_club", in_club}, {"updated_at", checked_at}};
  if (in_club) {
    club_members_manage({.circle_info = info,
                         .circle_user = user,
                         .own_club = own,
                         .club = detail,
                         .membership = membership,
                         .viewer_id = context.viewer_id,
                         .member_entries = roster},
                        record);
  } else {
    // The list page can be absent when the home showed a club but the merged data does not, so a
    // null value takes its place.
    club_search(context.club_list_page.value_or(DynValue()), user, record);
  }
  return record;
}

// Nullopt means nothing to store, and club_state_save then leaves the saved join requests as they
// are.
std::optional<DynValue> join_requests_view(SocialVisitContext& context) {
  if (!context.role_known) return std::nullopt;
  std::optional<DynValue> source;
  if (context.role == 2 || context.role == 3) {
    // After club actions the old detail page was dropped, so one present here was loaded anew by
    // club_refresh; without it the earlier requests page is used.
    source = context.club_acted && context.club_detail_page ? context.club_detail_page
                                                            : context.requests_page;
  } else {
    source = context.requests_view;
  }
  if (!source) return std::nullopt;
  return club_info_parse(context.host.now(), context.role, source);
}

void owned_counts_note(SocialVisitContext& context, DynValue& club) {
  DynObject owned;
  for (const DynValue* request : value_object_elements(club["requests"])) {
    const DynValue& item = (*request)["item_id"];
    // An id that is not an integer, or does not fit, is looked up as 0, while the key keeps the
    // item's own text.
    const i64 id = item.is_int() ? item.as_int().value_or(0) : 0;
    owned.set(py_str(item), context.api.item_count(id));
  }
  club.set("owned", std::move(owned));
}

i64 coin_part(const DynValue& coins, std::string_view key) {
  if (!coins.is_object() || !coins[key].truthy()) return 0;
  try {
    // A balance that does not convert is rethrown as a social error, which club_state_read holds
    // back until the visit is stored.
    return py_int(coins[key]);
  } catch (const Error& error) {
    throw social_error(error.message());
  }
}

DynValue inventory_read(SocialVisitContext& context, double now) {
  DynObject items;
  for (const auto& [id, count] : context.api.item_list()) {
    // Items with a count of 0 are left out, so an id absent here means none held.
    if (count >= 1) items.set(std::to_string(id), count);
  }
  const DynValue coins = context.api.resources().coin_info;
  DynObject carats{{"free", coin_part(coins, "fcoin")}, {"paid", coin_part(coins, "coin")}};
  return DynObject{{"items", std::move(items)}, {"carats", std::move(carats)}, {"updated_at", now}};
}

SocialRunCounts run_counts(const DynArray& entries) {
  SocialRunCounts counts{.ran = entries.size()};
  for (const DynValue& entry : entries) {
    if (entry.is_object() && entry["ok"].truthy()) ++counts.ok;
  }
  // Entries that are not objects count as failed: three entries with two ok give ran 3, ok 2,
  // failed 1.
  counts.failed = counts.ran - counts.ok;
  return counts;
}

void warn(SocialVisitContext& context, std::string_view what, const Error& error) {
  context.log("warning", fmt::format("{}{}", what, py_err_message(error)));
}

}  // namespace

i64 club_membership_read(const DynValue& home) {
  const ClubBlock block = club_data_read(home);
  const DynValue& circle_id = block.circle_info["circle_id"];
  const DynValue& membership = block.circle_user["membership"];
  // Both fields must be present and truthy. The number is returned as found, not limited to 1 to
  // 3; club_refresh applies that range with is_member.
  return circle_id.truthy() && membership.truthy() ? value_to_i64(membership) : 0;
}

SocialRunCounts club_state_read(SocialVisitContext& context) {
  const std::vector<DynValue> finished = context.finished_actions;
  if (context.club_acted) {
    social_pause(context);
    // club_refresh reuses held pages, so those from before the actions must go or the record would
    // show the old club.
    context.own_club_page.reset();
    context.club_detail_page.reset();
  }
  std::optional<DynValue> club;
  // Without a change or a held page the club stays unset, and the save keeps the stored one.
  if (context.club_changed || context.own_club_page || context.club_list_page) {
    try {
      club = club_refresh(context);
    } catch (const Error& error) {
      warn(context, "Could not read the club: ", error);
    }
  }
  const std::optional<DynValue> join_requests = join_requests_view(context);
  std::optional<DynValue> follow_list;
  if (context.follows_changed || context.follow_list) {
    context.follow_list.reset();
    try {
      follow_list = follow_lists_read(context);
    } catch (const Error& error) {
      warn(context, "Could not read the follow list: ", error);
    }
  }
  if (club && club->is_object() && (*club)["in_club"].truthy()) owned_counts_note(context, *club);

  const double now = context.host.now();
  // A coin balance that does not convert leaves the inventory unread; the rest of the visit is
  // stored all the same, so that no action that ran is sent again, and then the failure answers.
  std::exception_ptr inventory_failure;
  std::optional<DynValue> inventory;
  if (context.items_changed) {
    try {
      inventory = inventory_read(context, now);
    } catch (const Error&) {
      inventory_failure = std::current_exception();
    }
  }
  SocialVisitOutcome outcome{.tried_ids = {context.tried_ids.begin(), context.tried_ids.end()},
                             .tried_day = context.today,
                             .decks = context.decks,
                             .club = club,
                             .follow_list = follow_list,
                             .inventory = inventory,
                             .join_requests = join_requests,
                             .finished_actions = finished,
                             .busy_actions = context.busy_actions,
                             .pauses = context.pauses,
                             .club_request_next = context.club_request_next,
                             .new_trainee_ids = context.trainees_gained,
                             .new_log_entries = context.new_log_entries,
                             .now = now,
                             .in_club = club && (*club)["in_club"].truthy()};
  if (context.cards_changed && context.cards) outcome.support_cards = *context.cards;

  std::optional<DynValue> saved;
  std::exception_ptr save_failure;
  // The failure is caught inside the callback so that the update ends normally and keeps what was
  // merged before it; it is rethrown right after.
  context.states.update(context.slug, [&](DynValue& state) {
    try {
      saved = club_state_save(state, outcome);
    } catch (const Error&) {
      save_failure = std::current_exception();
    }
  });
  if (save_failure) std::rethrow_exception(save_failure);
  if (outcome.in_club && saved && value_member(*saved, "members").truthy()) {
    try {
      club_summary(context.states, context.slug, *saved, saved_account_slugs(context.accounts));
    } catch (const Error& error) {
      warn(context, "Could not update the other accounts in this club: ", error);
    }
  }
  // Last, so the state update and the mirroring are already done. A save failure was thrown
  // earlier and takes precedence over this one.
  if (inventory_failure) std::rethrow_exception(inventory_failure);
  return run_counts(outcome.new_log_entries);
}

}  // namespace velmor::activities
