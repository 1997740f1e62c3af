/*
 * Builds an account's visit plan from its settings. The needed settings and the social section are
 * first gathered into one view, and the protected players, the item and the switches are all read
 * from that view. Most malformed parts simply count as absent, but settings of the wrong type or a
 * veterans value that cannot be listed give up the whole plan for the default one.
 */
#include "activities/social/queue/account_visit_plan.h"

#include <algorithm>

#include "accounts/store/game_account_store.h"
#include "activities/social/common/action_kinds.h"
#include "activities/social/common/social_values.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

constexpr std::string_view kCopiedSettings[] = {"selection", "last_run_request",
                                                "last_independent_training_request",
                                                "last_auto_training_request", "account_rotation"};
constexpr std::string_view kRentalRequests[] = {
    "last_run_request", "last_independent_training_request", "last_auto_training_request"};

// The account's settings; nothing when they are truthy but no object.
std::optional<DynValue> account_settings(const accounts::GameAccountStore& accounts,
                                         std::string_view slug, const DynValue& live_settings) {
  // An empty slug never takes the live settings, whatever the active slug is.
  if (!slug.empty() && slug == accounts.active_slug_read()) {
    // A null or empty snapshot still yields a plan from the social section; a truthy value of
    // another type ends the planning.
    if (!live_settings.truthy()) return DynValue(DynObject{});
    if (!live_settings.is_object()) return std::nullopt;
    return live_settings;
  }
  DynValue overlay = accounts.account_overlay_read(slug);
  return overlay.is_object() ? overlay : DynValue(DynObject{});
}

std::optional<i64> nonzero_id(const DynValue& value) {
  if (!value.truthy()) return std::nullopt;
  // A text such as "123" converts as well; a failed conversion and 0 both come back as nothing.
  const auto id = attempt([&] { return value_to_i64(value); });
  return id && *id != 0 ? id : std::nullopt;
}

void protect_add(std::vector<i64>& protect, const DynValue& candidate) {
  const auto id = nonzero_id(candidate);
  // Compared after conversion, so 123 and "123" are kept as one id.
  if (id && std::ranges::find(protect, *id) == protect.end()) protect.push_back(*id);
}

// The viewer ids that the account's own runs rely on; nothing when "veterans" cannot be listed.
std::optional<std::vector<i64>> protected_viewers(const DynValue& view) {
  // A selection that is no object is replaced by null, so the lookups below find nothing in it.
  const DynValue& selection = view["selection"].is_object() ? view["selection"] : DynValue::null();
  std::vector<i64> protect;
  protect_add(protect, selection["friend"]["viewer_id"]);
  if (selection["veterans"].truthy()) {
    const auto veterans = attempt([&] { return py_list(selection["veterans"]); });
    // The ids gathered so far are dropped too: the caller gets no partial list.
    if (!veterans) return std::nullopt;
    for (const DynValue& veteran : *veterans) {
      if (!veteran.is_object()) continue;
      // A missing or zero "viewer_id" falls back to the owner's id.
      protect_add(protect, veteran["viewer_id"].truthy() ? veteran["viewer_id"]
                                                         : veteran["owner_viewer_id"]);
    }
  }
  for (std::string_view request : kRentalRequests) {
    if (view[request].is_object()) protect_add(protect, view[request]["rental_viewer_id"]);
  }
  const DynValue& rotation = view["account_rotation"];
  if (rotation.is_object() && rotation["entries"].is_array()) {
    for (const DynValue& entry : rotation["entries"].items()) {
      const auto lender = entry.is_object() ? nonzero_id(entry["borrow_viewer_id"]) : std::nullopt;
      // Only a positive id counts as a lender here; the other sources drop just 0.
      if (lender && *lender > 0) protect_add(protect, entry["borrow_viewer_id"]);
    }
  }
  // Sorting makes plans with the same players compare equal, whatever order the settings named
  // them in.
  std::ranges::sort(protect);
  return protect;
}

i64 requested_item(const DynValue& social) {
  const DynValue& item = social["request_item"];
  if (!item.truthy()) return 0;
  // A failed conversion becomes 0 and takes the same check as a real id, so any item that is not
  // requestable ends as "request nothing".
  const i64 id = attempt([&] { return value_to_i64(item); }).value_or(0);
  return club_item_requestable(id) ? id : 0;
}

}  // namespace

AccountVisitPlan account_visit_plan(const accounts::GameAccountStore& accounts,
                                    std::string_view slug, const DynValue& live_settings) {
  const auto settings = account_settings(accounts, slug, live_settings);
  if (!settings) return {};
  DynObject view;
  // The social section comes from the store even for the active account; the live snapshot
  // supplies only the copied settings.
  view.set("social", DynValue(accounts.account_social_read(slug)));
  for (std::string_view key : kCopiedSettings) view.set(key, (*settings)[key]);
  const DynValue whole = std::move(view);

  auto protect = protected_viewers(whole);
  if (!protect) return {};
  const DynValue& social = whole["social"];
  // The reward claims are the one switch that is on when its setting is missing; a stored false, 0
  // or null turns them off.
  return {.protect = std::move(*protect),
          .request_item = requested_item(social),
          .auto_donate = social["auto_donate"].truthy(),
          .team_auto = social["team_auto"].truthy(),
          .run_claim = social.contains("run_claim") ? social["run_claim"].truthy() : true};
}

DynValue social_settings_json(const AccountVisitPlan& plan) {
  return DynObject{{"auto_donate", plan.auto_donate},
                   {"request_item", plan.request_item},
                   {"team_auto", plan.team_auto},
                   {"run_claim", plan.run_claim},
                   {"protect", plan.protect}};
}

}  // namespace velmor::activities
