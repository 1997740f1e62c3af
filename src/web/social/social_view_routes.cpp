// What the social page shows of one account, and the latest social results of every account.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "activities/dailies/chore_context.h"
#include "activities/social/common/action_kinds.h"
#include "activities/social/queue/account_visit_plan.h"
#include "activities/social/queue/social_day_state.h"
#include "activities/social/queue/voucher_list.h"
#include "core/value/lookups.h"
#include "core/value/value.h"
#include "roster/decks/card_stock.h"
#include "web/routing/route_table.h"
#include "web/social/club_item_names.h"
#include "web/social/social_queue_routes.h"
#include "web/social/social_replies.h"

namespace velmor::web {
namespace {

// After this long the page counts what it shows of an account as old.
constexpr double kStaleAfterSeconds = 1800.0;
constexpr size_t kResultsShown = 40;
// Of each account's saved log, the feed is first filled with this many of the newest.
constexpr size_t kSeedPerAccount = 10;
constexpr i64 kRecentDefault = 8;
constexpr i64 kRecentMost = 40;

// Works like Python's "or": 0, empty text and empty containers take the fallback as well, not only
// null.
DynValue or_value(const DynValue& value, DynValue fallback) {
  return value.truthy() ? value : fallback;
}

// JSON has no way to write infinity or NaN, so these go out as null.
DynValue finite_or_null(double value) {
  return std::isfinite(value) ? DynValue(value) : DynValue::null();
}

// The members added depend on membership: a club member gets today's donations and tries, an
// account without a club gets the penalty's end and the time it was kicked. An empty club record
// is passed on unchanged.
DynValue club_view(const DynValue& state, double now) {
  DynValue club = state["club"];
  if (!club.truthy()) return club;
  if (py_dict_get(club, "in_club").truthy()) {
    try {
      club.set("donated_today", activities::club_donated_today(club, now));
    } catch (const Error& error) {
      // Rethrown under the kind "Exception", as social_state_update does, but with the error's
      // display text.
      throw Error("Exception", error.display());
    }
    const DynValue tried = or_value(state["club_donate_tried"], DynObject{});
    const std::string today = activities::game_day_text_or_empty(now);
    // The tried ids count only for the game day they were recorded on. Once the day changes, the
    // old record no longer matches and the list is empty.
    const bool tried_today = py_dict_get(tried, "day") == DynValue(today);
    club.set("tried_today",
             tried_today ? or_value(py_dict_get(tried, "ids"), DynArray{}) : DynValue(DynArray{}));
  } else {
    // A missing time counts as 0, which the reply shows as null and not as a moment in 1970.
    const double kicked = py_float(or_value(state["club_kicked_at"], 0));
    club.set("penalty_until", finite_or_null(activities::club_penalty_until(club, kicked)));
    club.set("kicked_at",
             kicked != 0 && std::isfinite(kicked) ? DynValue(kicked) : DynValue::null());
  }
  return club;
}

// Adds the catalog row of each held item, keyed by the item's id as text, so the reader of the
// reply needs no catalog of its own.
DynValue inventory_view(const DynValue& state, const activities::GameCatalog& catalog) {
  DynValue inventory = state["inventory"];
  if (!inventory.truthy()) return inventory;
  const DynValue held = or_value(py_dict_get(inventory, "items"), DynObject{});
  DynObject view;
  for (const DynValue& key : py_list(held)) {
    view.set(py_str(key), json_get_by_id_key(catalog.item_catalog, key));
  }
  inventory.set("catalog", std::move(view));
  // The inventory's own carats win. Otherwise the plain number from the resources is wrapped into
  // an object: 1500 becomes {"total": 1500}.
  if (!py_dict_get(inventory, "carats").truthy()) {
    const DynValue carats = py_dict_get(or_value(state["resources"], DynObject{}), "carats");
    if (!carats.is_null()) inventory.set("carats", DynObject{{"total", py_int(carats)}});
  }
  return inventory;
}

DynValue running_line_of(const DynValue& status) {
  const DynValue& log = status["log"];
  if (!log.truthy()) return "";
  // Anything but an array has no last element, so it fails as a Python lookup of -1 would. An
  // empty log has already been answered above, which makes back() valid below.
  if (!log.is_array()) throw key_error("-1");
  const DynValue& last = log.items().back();
  if (!last.truthy()) return "";
  const DynValue& detail = py_dict_get(last, "detail");
  return detail.truthy() ? detail : DynValue("");
}

DynValue kinds_table() {
  DynObject kinds;
  for (const activities::ActionKind& row : activities::kActionKinds) {
    // Left out because the queue route refuses this kind.
    if (row.kind != "card_upgrade_all") kinds.set(row.kind, row.label);
  }
  return kinds;
}

DynValue item_names_table() {
  DynObject items;
  for (const auto& [id, name] : kClubItemNames) items.set(std::to_string(id), name);
  return items;
}

// The saved log has its newest entry last. Reversing before cutting therefore keeps the newest: of
// 55 entries the 15 oldest fall away.
DynArray results_of(const DynValue& state) {
  DynArray results = state["social_log"].truthy() ? py_list(state["social_log"]) : DynArray{};
  std::reverse(results.begin(), results.end());
  if (results.size() > kResultsShown) results.resize(kResultsShown);
  return results;
}

// Reads the account's state once and builds the views of club, items, cards, queue and results
// from that one reading, so that they agree with each other. It changes nothing in the account.
DynObject api_social_get(SocialRoutesContext& context, const RouteCall& call) {
  const std::string slug = slug_of(call.parameters({{"slug", kText, ""}})["slug"]);
  if (auto refusal = social_account_refusal(context, slug)) return *refusal;
  DynValue state = context.states.account_state_read(slug);
  if (!state.is_object()) state = DynObject{};

  const DynValue status = context.work_status();
  // True only when the running job is at this very account, not when it is busy with another one.
  const bool running_now = status["running"].truthy() && status["slug"] == DynValue(slug);
  const DynValue line = status.is_object() ? running_line_of(status) : DynValue("");
  const double now = context.clock.now();
  const activities::GameCatalog& catalog = context.catalog;

  DynValue club = club_view(state, now);
  DynValue inventory = inventory_view(state, catalog);
  // Taken from the state again, since the inventory view may be null or empty; without an
  // inventory the amounts below count as 0.
  const DynValue held =
      or_value(py_dict_get(or_value(state["inventory"], DynObject{}), "items"), DynObject{});
  const i64 points = py_int_or_zero(py_dict_get(held, "110"));
  const i64 money = py_int_or_zero(py_dict_get(held, "59"));
  const std::optional<DynValue> deck =
      roster::support_card_stock(state, catalog.cards, points, money);
  // One id for each trainee in saved order, repeats included.
  DynArray trainee_ids;
  if (state["trainees"].truthy()) {
    for (const DynValue& trainee : py_list(state["trainees"])) {
      trainee_ids.push_back(py_dict_get(trainee, "card_id"));
    }
  }
  DynValue vouchers = activities::trainee_voucher_list(catalog, held, trainee_ids, now);
  const std::string busy = account_busy_text(context);
  const activities::AccountVisitPlan plan =
      activities::account_visit_plan(context.store, slug, *context.settings.snapshot());

  // While the job is at this account, running_line carries its latest line and busy is empty; when
  // it is at another account it is the other way round. An empty follow list or team goes out as
  // null, an empty queue as an empty array.
  return social_success({
      {"vouchers", std::move(vouchers)},
      {"deck", deck ? *deck : DynValue()},
      {"inventory", std::move(inventory)},
      {"running_now", running_now},
      {"running_line", running_now ? py_str(line) : std::string()},
      {"loop_running", false},
      {"club", std::move(club)},
      {"friends", or_value(state["follow_list"], DynValue())},
      {"team", or_value(state["team"], DynValue())},
      {"queue", or_value(state["social_queue"], DynArray{})},
      {"results", results_of(state)},
      {"settings", activities::social_settings_json(plan)},
      {"busy", running_now ? std::string() : busy},
      {"is_active", context.store.active_slug_read() == slug},
      {"stale_after_s", kStaleAfterSeconds},
      {"now", finite_or_null(now)},
      {"limits",
       DynObject{{"donations_per_day", 10}, {"donate_per_request", 2}, {"cleanup_max", 100}}},
      {"kinds", kinds_table()},
      {"items", item_names_table()},
  });
}

// 0 means the default, and other numbers are brought into range: 0 gives 8, -5 gives 1 and 100
// gives 40.
i64 recent_limit(i64 asked) {
  if (asked == 0) return kRecentDefault;
  return std::clamp<i64>(asked, 1, kRecentMost);
}

DynArray saved_logs_collect(const SocialRoutesContext& context,
                            const std::vector<std::string>& slugs) {
  DynArray collected;
  for (const std::string& slug : slugs) {
    const DynValue state = context.states.account_state_read(slug);
    const DynValue& log = state["social_log"];
    if (!log.truthy()) continue;
    // A log that cannot be read as a list counts as empty, so that one account does not fail the
    // results of the rest.
    const DynArray items = attempt([&] { return py_list(log); }).value_or(DynArray{});
    // With 25 items this starts at index 15 and takes the last ten; with 4 it starts at 0. The
    // comparison also keeps the unsigned subtraction from wrapping round.
    const size_t first = items.size() > kSeedPerAccount ? items.size() - kSeedPerAccount : 0;
    for (size_t i = first; i < items.size(); ++i) {
      collected.push_back(activities::with_account_key(items[i], slug));
    }
  }
  return collected;
}

// Oldest first. The sort is stable, so entries with the same time keep the order they came in.
void entries_time_sort(std::vector<DynValue>& entries) {
  std::stable_sort(entries.begin(), entries.end(), [](const DynValue& a, const DynValue& b) {
    return activities::feed_entry_time(a) < activities::feed_entry_time(b);
  });
}

// Once a run: the newest of each account's saved log joins what was pushed since start-up.
void recent_feed_seed(const SocialRoutesContext& context, activities::RecentFeedEntries& feed,
                      const std::vector<std::string>& slugs) {
  // Set before the logs are read, so a seeding that throws is not tried again by the next request.
  feed.seeded = true;
  DynArray collected = saved_logs_collect(context, slugs);
  // The keys are taken before any saved entry is added, so saved entries are compared with the
  // live ones only and not with each other.
  std::vector<std::pair<std::string, std::string>> pushed;
  for (const DynValue& entry : feed.entries) pushed.push_back(activities::recent_feed_key(entry));
  entries_time_sort(collected);
  for (DynValue& entry : collected) {
    if (std::ranges::find(pushed, activities::recent_feed_key(entry)) != pushed.end()) continue;
    activities::recent_feed_push(feed, std::move(entry));
  }
  // The saved entries were pushed behind live ones that may be newer. All are therefore copied
  // out, sorted and pushed again, which puts the feed back in order of time.
  std::vector<DynValue> all(feed.entries.begin(), feed.entries.end());
  feed.entries.clear();
  entries_time_sort(all);
  for (DynValue& entry : all) activities::recent_feed_push(feed, std::move(entry));
}

DynObject api_social_recent(SocialRoutesContext& context, const RouteCall& call) {
  const i64 limit =
      recent_limit(call.parameters({{"limit", kInt, kRecentDefault}}).integer("limit"));
  DynObject labels;
  std::vector<std::string> slugs;
  for (const DynValue& account : context.store.accounts_list_read()) {
    if (!account["slug"].is_string()) continue;
    const std::string& slug = account["slug"].text();
    labels.set(slug, account["label"].truthy() ? account["label"] : DynValue(slug));
    // An empty slug keeps its label but is not read for a log.
    if (!slug.empty()) slugs.push_back(slug);
  }
  std::vector<DynValue> newest;
  {
    // The lock is held during the seeding, so two requests at once cannot both seed the feed. The
    // block ends before the reply is built, which needs only the copied entries.
    auto feed = context.feed.lock();
    if (!feed->seeded) recent_feed_seed(context, *feed, slugs);
    newest = activities::recent_feed_newest(*feed, static_cast<size_t>(limit));
  }
  DynArray recent;
  for (const DynValue& entry : newest) {
    const DynValue& account = entry["account"];
    // An entry of a known account shows its label, one whose account is no longer listed shows the
    // stored account value, and one without an account shows empty text.
    const DynValue* label = account.is_string() ? labels.find(account.text()) : nullptr;
    recent.push_back(object_with_key(entry, "account_label",
                                     label              ? *label
                                     : account.truthy() ? account
                                                        : DynValue("")));
  }
  return social_success({{"recent", std::move(recent)}});
}

}  // namespace

void add_social_view_routes(RouteTable& table, SharedSocialContext context) {
  table.add_shared(Dialect::Automation, std::move(context),
                   {ROUTE(GET, "/api/social", api_social_get),
                    ROUTE(GET, "/api/social/recent", api_social_recent)});
}

}  // namespace velmor::web
