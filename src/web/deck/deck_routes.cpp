/*
 * Answers the deck requests: recommending a deck from cached account data, keeping lender ids per
 * support card, searching for lenders, applying a recommendation and judging decks by career
 * records. Recommending and applying share one card-data cache held in the context. Saving
 * lenders, and a search asked to save, write the lender map; applying reads it to find who can
 * lend the borrowed card, resolves that through the signed-in game client and then saves the
 * selection. The suggest and forecast routes work from career records, and a forecast may be
 * handed to the running career.
 */
#include "web/deck/deck_routes.h"

#include <algorithm>
#include <set>

#include "core/log/log.h"
#include "core/settings/settings_store.h"
#include "core/text/text.h"
#include "core/value/refusal.h"
#include "core/value/value.h"
#include "roster/decks/deck_apply.h"
#include "roster/decks/deck_forecast.h"
#include "roster/decks/deck_rank.h"
#include "services/deck/lender_map.h"
#include "services/site_keys/stored_site_keys.h"
#include "web/routing/route_table.h"

namespace velmor::web {
namespace {

constexpr Logger kSearchLog("plovana_search");

// The base is initialised before `cards`, so the cache is built from the inherited folder and
// generation after `sources` has been moved from.
struct Context : DeckRouteSources {
  explicit Context(DeckRouteSources sources)
      : DeckRouteSources(std::move(sources)), cards(base_folder, game_data_generation) {}

  services::DeckCardDataCache cards;
};

// The recommended deck.

DynObject recommendation_failure(const Error& error) {
  return {{"success", false}, {"detail", "Could not build a recommendation: " + error.message()}};
}

// Works from the cached account data alone. An account without support cards is refused before any
// recommendation is built, and a failed build becomes a reply instead of an error.
DynObject get_recommend(Context& context, const RouteCall& call) {
  const Fields query = call.parameters(
      {{"trainee_card_id", kInt, 0}, {"scenario_id", kInt, 0}, {"idle_mode", kBool, false}});
  const bool idle = query.flag("idle_mode");
  const DynArray entries = services::support_entries(context.cached_account_data());
  if (entries.empty())
    return {{"success", false}, {"idle_mode", idle}, {"detail", roster::kNoOwnedCardsText}};
  DynObject recommendation;
  try {
    recommendation =
        services::recommendation_build(context.cards, entries, query.integer("trainee_card_id"),
                                       query.integer("scenario_id"), idle);
  } catch (const Error& error) {
    return recommendation_failure(error);
  }
  DynObject reply{{"success", true}, {"idle_mode", idle}};
  // The recommendation's members go to the top level of the reply, beside `success`, not under a
  // key of their own.
  for (auto& [key, value] : recommendation) reply.set(key, std::move(value));
  return reply;
}

// The saved lenders.

const RequestModel kLendersRequest{{"support_card_id", kInt}, {"viewer_ids", kList, DynArray{}}};

// A card's key in the map.
std::string card_key(i64 card) { return std::to_string(card); }

// The map's keys are text, so the order is worked out by number for `cards`: "9" comes before
// "10", which a text sort would reverse.
DynObject get_lenders(const Context& context) {
  const DynValue map = services::lender_map_read(context.lender_folder);
  std::vector<std::pair<i64, std::string>> keys;
  for (const auto& [key, value] : map.members()) {
    // The digit check keeps an odd key from failing the conversion. Such a key counts as 0 and so
    // sorts ahead of the positive card ids.
    keys.emplace_back(py_str_isdigit(key) ? py_int(DynValue(key)) : 0, key);
  }
  // Stable, so keys with the same number keep the order they have in the map.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  DynArray cards;
  for (auto& [order, key] : keys) cards.emplace_back(std::move(key));
  return {{"success", true}, {"lenders", map}, {"cards", std::move(cards)}};
}

// Replaces the card's whole list; nothing is merged with what was saved. Items that do not convert
// to an integer, zeros and repeats are dropped silently, so [5, "x", 0, 5, 8] is saved as [5, 8],
// and the reply shows the cleaned list.
DynObject post_lenders(const Context& context, const RouteCall& call) {
  const Fields body = call.body(kLendersRequest);
  const i64 card = body.integer("support_card_id");
  DynValue map = services::lender_map_read_for_update(context.lender_folder);

  std::vector<i64> cleaned;
  for (const DynValue& item : body["viewer_ids"].items()) {
    const auto id = attempt([&] { return py_int(item); });
    if (id && *id != 0 && std::find(cleaned.begin(), cleaned.end(), *id) == cleaned.end()) {
      cleaned.push_back(*id);
    }
  }
  if (!cleaned.empty()) {
    map.as_object()->set(card_key(card), DynValue(cleaned));
  } else {
    // A list with nothing left removes the card, so sending an empty list is how a card's lenders
    // are cleared.
    map.as_object()->remove(card_key(card));
  }
  services::lender_map_save(context.lender_folder, map);
  return {{"success", true}, {"support_card_id", card}, {"viewer_ids", DynValue(cleaned)}};
}

// The lender search.

const RequestModel kLenderSearchRequest{{"support_card_id", kInt},
                                        {"limit_break", kInt, 4},
                                        {"max_results", kInt, 20},
                                        {"save", kBool, false}};

// With the largest page of 50, one search asks for at most 250 rows.
constexpr i64 kSearchPages = 5;
constexpr i64 kLargestSearchPage = 50;
constexpr i64 kDefaultResults = 20;
constexpr i64 kMostFollowers = 999;
constexpr std::string_view kLenderIdKeys[] = {"account_id", "viewer_id", "owner_viewer_id",
                                              "trainer_id"};

// A missing key and one of blanks only both come back empty, which `post_lenders_find` answers
// with a request to add one. A value that is not text throws.
std::string search_key(const SettingsStore& settings) {
  const DynValue key = services::site_key_open(
      py_dict_get(*settings.snapshot(), services::kPlovanaKeySetting), services::site_key_sealer());
  if (!key.truthy()) return {};
  if (!key.is_string()) throw py_attribute_error(key, "strip");
  return std::string(py_strip(key.text()));
}

// The first of the row's id members that holds a non-zero integer.
std::optional<i64> lender_id_of(const DynValue& row) {
  // The order of the keys decides: with `account_id` 0 and `viewer_id` 77, the zero is passed over
  // and 77 is returned.
  for (const std::string_view key : kLenderIdKeys) {
    try {
      const i64 id = py_int(py_dict_get(row, key));
      if (id != 0) return id;
    } catch (const Error& error) {
      // A member of the wrong type or with unreadable text only moves the search to the next key;
      // other kinds of error are passed on.
      if (error.kind() != "TypeError" && error.kind() != "ValueError") throw;
    }
  }
  return {};
}

// Stops at the first of these: enough ids, five pages asked, a page without items, or the last
// page the service reports. `ids` keeps the order in which the service listed them, and `seen`
// only filters repeats across pages.
std::vector<i64> lenders_found(services::LenderSearchClient& client, i64 card, i64 limit_break,
                               i64 wanted) {
  std::vector<i64> ids;
  std::set<i64> seen;
  // 20 wanted asks for pages of 20; 80 wanted asks for pages of 50 and needs a second one. With a
  // negative number the loop below does not run, so nothing is requested.
  const i64 page_size = wanted > 0 && wanted < kLargestSearchPage ? wanted : kLargestSearchPage;
  for (i64 page = 0; static_cast<i64>(ids.size()) < wanted && page < kSearchPages;) {
    const DynValue answer =
        services::lender_search(client, DynObject{{"support_card_id", card},
                                                  {"min_limit_break", limit_break},
                                                  {"max_follower_num", kMostFollowers},
                                                  {"limit", page_size},
                                                  {"page", page}});
    const DynValue body = answer.truthy() ? answer : DynValue(DynObject{});
    const DynValue& items = py_dict_get(body, "items");
    if (!items.truthy()) break;
    for (const DynValue& row : py_list(items)) {
      if (!row.is_object()) continue;
      const auto id = lender_id_of(row);
      // The insert both tests and records the id, so a lender listed twice counts once toward
      // `wanted`.
      if (!id || !seen.insert(*id).second) continue;
      ids.push_back(*id);
      if (static_cast<i64>(ids.size()) >= wanted) break;
    }
    // A missing or zero total ends the search after the first page.
    const i64 total_pages = py_int_or_zero(py_dict_get(body, "total_pages"));
    // Pages count from 0, so the raised number equals the pages asked so far: with a total of 3,
    // pages 0, 1 and 2 are asked.
    if (++page >= total_pages) break;
  }
  return ids;
}

DynObject post_lenders_find(const Context& context, const RouteCall& call) {
  const Fields body = call.body(kLenderSearchRequest);
  const i64 card = body.integer("support_card_id");
  // An explicit 0 means the default of 20, not an empty result.
  const i64 wanted =
      body.integer("max_results") == 0 ? kDefaultResults : body.integer("max_results");

  const std::string key = search_key(context.settings);
  if (key.empty()) {
    return {{"success", false},
            {"detail", "Add your Plovana API key in Settings to search for lenders."},
            {"viewer_ids", DynArray{}}};
  }
  services::LenderSearchClient client = context.lender_client_make(key);
  std::vector<i64> ids;
  // A failed search still answers with success and no ids. `ids` is assigned only when the whole
  // search returns, so ids from earlier pages are lost if a later page fails.
  try {
    ids = lenders_found(client, card, body.integer("limit_break"), wanted);
  } catch (const Error& error) {
    // The kind alone: the service's words may hold what the user typed.
    kSearchLog.debug("Plovana lender search failed ({}); continuing without lenders", error.kind());
    ids.clear();
  }
  // A search that finds nothing does not touch the map, so the card's saved lenders survive it.
  // One that finds some replaces the card's list.
  const bool saved = body.flag("save") && !ids.empty();
  if (saved) {
    DynValue map = services::lender_map_read_for_update(context.lender_folder);
    map.as_object()->set(card_key(card), DynValue(ids));
    services::lender_map_save(context.lender_folder, map);
  }
  return {{"success", true}, {"viewer_ids", DynValue(ids)}, {"saved", saved}};
}

// Applying the recommended deck.

const RequestModel kApplyRequest{{"trainee_card_id", kInt, 0}, {"scenario_id", kInt, 0},
                                 {"deck_id", kInt, 1},         {"deck_name", kText, "Recommended"},
                                 {"max_follows", kInt, 0},     {"write_selection", kBool, true}};

// Gathers what the resolution needs for one card: four members of each friend, the saved lenders
// and the number followed. Missing account data, friends or lenders become empty values, so the
// input is still complete.
services::LenderResolutionInput resolution_input(const DynValue& account_data, const DynValue& map,
                                                 i64 card) {
  const DynValue data = account_data.truthy() ? account_data : DynValue(DynObject{});
  services::LenderResolutionInput input{.borrowed_card_id = card};
  for (const DynValue& friend_entry : py_list(py_or(py_dict_get(data, "friends"), DynArray{}))) {
    input.friends.emplace_back(
        DynObject{{"viewer_id", py_dict_get(friend_entry, "viewer_id")},
                  {"support_card_id", py_dict_get(friend_entry, "support_card_id")},
                  {"limit_break_count", py_dict_get(friend_entry, "limit_break_count")},
                  {"friend_state", py_dict_get(friend_entry, "friend_state")}});
  }
  const DynValue& lenders = py_dict_get(map, card_key(card));
  input.lenders = lenders.truthy() ? lenders : DynValue(DynArray{});
  const DynValue& account = py_dict_get(data, "account");
  if (account.truthy()) {
    try {
      input.follow_count = py_int_or_zero(py_dict_get(account, "follow_num"));
    } catch (const Error& error) {
      // A follow number that does not convert leaves `follow_count` at its initial value; other
      // errors are passed on.
      if (error.kind() != "TypeError" && error.kind() != "ValueError") throw;
    }
  }
  return input;
}

// `result` is set only inside the callback, so a client that was not there must be told apart by
// `ran`. The error thrown then is caught in `post_apply` and becomes a note in the reply.
DynValue lender_resolve_run(const Context& context, const services::LenderResolutionInput& input,
                            i64 cap, i64 limit) {
  DynValue result;
  const bool ran = context.with_signed_in_client([&](const services::LenderGame& game) {
    result = services::lender_resolve(input, cap, limit, game);
  });
  if (!ran) throw attribute_error("'NoneType' object has no attribute 'friend_follow'");
  return result;
}

// Collects the state first, then refuses in a fixed order: no support cards, not signed in, other
// work in the way. After that it builds the recommendation, resolves the borrowed card if there is
// one, prepares the selection and the reply, and saves the selection last.
DynObject post_apply(Context& context, const RouteCall& call) {
  const Fields body = call.body(kApplyRequest);
  const DynValue account_data = context.cached_account_data();
  const DynValue map = services::lender_map_read(context.lender_folder);
  // One snapshot serves the whole request, so the follow cap used for the resolution is the same
  // one the reply is built with.
  const SettingsSnapshot settings = context.settings.snapshot();
  const std::optional<std::string> conflict = context.work_conflict("applying a recommended deck");
  const bool ready = context.client_ready();
  const DynValue current_selection = context.cached_selection();

  const DynArray entries = services::support_entries(account_data);
  if (entries.empty()) return refusal_reply(roster::kNoOwnedCardsText);
  if (!ready) return {{"success", false}, {"detail", "Not signed in."}};
  if (conflict) return {{"success", false}, {"detail", *conflict}};

  DynObject recommendation;
  try {
    recommendation =
        services::recommendation_build(context.cards, entries, body.integer("trainee_card_id"),
                                       body.integer("scenario_id"), false);
  } catch (const Error& error) {
    return recommendation_failure(error);
  }
  const DynValue borrowed = py_or(recommendation["borrowed"], DynObject{});
  // 0 means the deck borrows nothing, and the resolution is skipped along with its use of the game
  // client.
  const i64 card = py_int_or_zero(py_dict_get(borrowed, "support_card_id"));
  DynArray notes = py_list(py_or(recommendation["notes"], DynArray{}));

  const i64 deck_id = body.integer("deck_id");
  const std::string& deck_name = body.text("deck_name");
  const bool write = body.flag("write_selection");
  DynValue resolution;
  std::optional<DynObject> selection;
  if (card != 0) {
    const services::LenderResolutionInput input = resolution_input(account_data, map, card);
    // A failed resolution does not end the request. It is added to the notes, and the null
    // resolution keeps a selection from being written.
    try {
      // A negative `max_follows` is raised to 0 before it is passed on as the limit.
      resolution = lender_resolve_run(context, input, roster::follow_cap_read(*settings),
                                      std::max<i64>(body.integer("max_follows"), 0));
    } catch (const Error& error) {
      notes.emplace_back("Borrow resolution failed: " + error.message());
      resolution = DynValue();
    }
    // `write_selection` alone is not enough here: without a resolution there is no friend to put
    // in the deck, so nothing is saved.
    if (write && resolution.truthy()) {
      selection = roster::deck_selection_with_friend(recommendation, resolution, current_selection,
                                                     deck_id, deck_name);
    }
  } else if (write) {
    selection =
        roster::deck_selection_no_friend(recommendation, current_selection, deck_id, deck_name);
  }

  DynObject answer = roster::deck_apply_reply(
      recommendation, resolution, notes, roster::follow_cap_read(*settings), selection.has_value());
  // Has to follow `deck_apply_reply`, whose `success` and `detail` it overrides.
  if (card == 0) {
    // Nothing to borrow is nothing missing.
    answer.set("success", true);
    answer.set("detail", DynValue());
  }
  if (selection) context.selection_save(*selection);
  return answer;
}

// Decks judged by the user's own careers.

constexpr size_t kCareersRead = 1000;

const RequestModel kSuggestRequest{
    {"card_id", kInt, 0}, {"scenario_id", kInt, 0}, {"current_ids", kList, DynArray{}}};

DynObject post_suggest(const Context& context, const RouteCall& call) {
  const Fields body = call.body(kSuggestRequest);
  const DynValue account_data = context.cached_account_data();
  // The first pass ranks without career records. If it already answers `success` false, that reply
  // is returned and up to 1000 records need not be fetched.
  DynObject first = roster::deck_rank(account_data, {}, body["current_ids"]);
  if (first["success"].is_bool() && !first["success"].truthy()) return first;
  return roster::deck_rank(account_data, context.career_records(kCareersRead), body["current_ids"]);
}

const RequestModel kForecastRequest{
    {"card_id", kInt, 0}, {"support_card_ids", kList, DynArray{}}, {"scenario_id", kInt, 0}};

// The running career keeps the forecast of its own trainee.
void forecast_keep(const Context& context, i64 card_id, const DynValue& forecast) {
  if (!context.runner_running()) return;
  // A status without a card id gives -1, not 0, so a request that left `card_id` at its default of
  // 0 does not match it. A failed read leaves the optional empty, which equals no card.
  const auto running_card = attempt([&] {
    const DynValue& held = py_dict_get(context.run_status_object(), "card_id");
    return held.truthy() ? py_int(held) : -1;
  });
  if (running_card == card_id) context.run_status_set_forecast(forecast);
}

DynObject post_forecast(const Context& context, const RouteCall& call) {
  const Fields body = call.body(kForecastRequest);
  const i64 card_id = body.integer("card_id");
  DynObject answer = roster::deck_forecast({.card_id = card_id,
                                            .support_card_ids = body["support_card_ids"],
                                            .scenario_id = body.integer("scenario_id")},
                                           context.career_records(kCareersRead));
  // Only a forecast that is an object is handed on; the answer itself goes back to the caller
  // either way.
  if (answer["forecast"].is_object()) forecast_keep(context, card_id, answer["forecast"]);
  return answer;
}

}  // namespace

// One shared context serves all these routes, so the card cache filled by one request is there for
// the next.
void add_deck_routes(RouteTable& table, DeckRouteSources sources) {
  table.add_shared(
      Dialect::Data, std::make_shared<Context>(std::move(sources)),
      {ROUTE(POST, "/api/deck/apply", post_apply), ROUTE(GET, "/api/deck/recommend", get_recommend),
       ROUTE(POST, "/api/deck/lenders/find", post_lenders_find),
       ROUTE(GET, "/api/deck/lenders", get_lenders), ROUTE(POST, "/api/deck/lenders", post_lenders),
       ROUTE(POST, "/api/deck/suggest", post_suggest),
       ROUTE(POST, "/api/deck/forecast", post_forecast)});
}

}  // namespace velmor::web
