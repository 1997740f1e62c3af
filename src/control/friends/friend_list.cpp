/*
 * Answers which players can lend a card or a parent, from the kept home data or from a fresh list
 * of the game. A fresh list is loaded into the bot's context, searched for the wanted card and, if
 * nobody offers it, refreshed by a hunt. The guest parents are then merged into the dashboard
 * cache and the list is returned. `bot.friend_hunt` shows the hunt's progress to other threads
 * meanwhile.
 */
#include "control/friends/friend_list.h"

#include <algorithm>

#include "accounts/signin/resign.h"
#include "career/start/account_view.h"
#include "control/bot_control.h"
#include "core/log/log.h"
#include "core/scope_exit.h"
#include "core/value/value.h"
#include "game/api/result_codes.h"
#include "game/client/sign_in_once.h"
#include "roster/decks/lender_pick.h"
#include "roster/parents/parent_list.h"

namespace velmor::control {
namespace {

// The most refreshes one hunt may spend. The search, the published progress and the answer all use
// it, so their figures agree.
constexpr i64 kHuntBudget = 24;

bool work_is_busy(const BotControl& bot) {
  return bot.work.work_busy_check({.count_it_and_collects = true});
}

// The cache has two forms. Until `parents_held` is set, guests are the entries of the home data
// marked `_is_guest`; afterwards the held list is asked by position. Both keep the order of their
// source.
DynArray guest_parents_of(const accounts::HomeCache& cache) {
  if (!cache.parents_held) {
    DynArray guests = cache.home_data["parents"].items();
    std::erase_if(guests, [](const DynValue& parent) { return !parent["_is_guest"].truthy(); });
    return guests;
  }
  DynArray guests;
  for (size_t at = 0; at < cache.parents.size(); ++at) {
    if (cache.parents.is_guest(at)) guests.push_back(cache.parents.entry(at));
  }
  return guests;
}

// Reads the cache by reference, so the caller must hold the dashboard lock until this returns.
DynObject kept_list(const accounts::HomeCache& cache, bool busy) {
  const DynValue& home_data = cache.home_data;
  DynObject answer{{"success", true},
                   {"friends", home_data["friends"].items()},
                   {"exclude_viewer_ids", home_data["friendExcludeIds"].items()},
                   {"source", "cache"}};
  if (busy) {
    answer.set("busy", true);
    answer.set("note", "Showing the roster from before the run - refresh after it stops.");
  }
  answer.set("guest_parents", guest_parents_of(cache));
  return answer;
}

// A card id that is not a usable number counts as 0 and would match a search for 0; the caller
// starts a hunt only for a `wanted` other than 0.
bool friends_offer_card(const DynArray& lenders, i64 card_id) {
  return std::ranges::any_of(lenders, [&](const DynValue& lender) {
    return py_int_or_zero(lender["support_card_id"]) == card_id;
  });
}

DynValue friend_list_fetch(BotControl& bot, const std::vector<i64>& excluded = {}) {
  game::LiveAccountApi api(bot.context.accounts.game.client);
  return career::reply_data_or_empty(api.friend_support_list(excluded));
}

// Lists that become the answer pass through here, which loads them into the context before reading
// them. Lists the hunt merely looks at are not loaded.
roster::FriendSupportData take_friend_list(BotControl& bot, const DynValue& data) {
  career::borrow_roster_load(bot.context, data);
  return roster::friend_support_data(bot.context.accounts.lookup(), data);
}

roster::PoolSearchResult friend_hunt_run(BotControl& bot, i64 card_id) {
  // Storing a whole new value also sets `spent` back to 0, so figures of an earlier hunt do not
  // linger.
  bot.friend_hunt.store({.active = true, .card_id = card_id, .budget = kHuntBudget});
  // Runs on an exception too; otherwise a failed fetch would leave the hunt shown as active.
  const ScopeExit end_hunt([&] { bot.friend_hunt.lock()->active = false; });
  const data::GameDataLookup lookup = bot.context.accounts.lookup();
  // The refreshes go out without the request's exclusions. Work that becomes busy during the hunt
  // ends it before the budget is spent.
  return roster::reroll_until_offered(
      card_id, kHuntBudget,
      {.fetch = [&] { return friend_list_fetch(bot); },
       .entries = [&](const DynValue& data) { return roster::lender_list(lookup, data); },
       .should_stop = [&] { return work_is_busy(bot); },
       .on_attempt = [&](i64 attempt, i64) { bot.friend_hunt.lock()->spent = attempt; }});
}

void friend_list_store(BotControl& bot, const roster::FriendSupportData& list) {
  const auto cache = bot.context.accounts.dashboard.lock();
  // Without home data there is nothing to merge into; the list is still answered, just not kept.
  if (cache->home_data.is_object()) roster::guest_parents_merge(*cache, list);
}

DynObject career_friends_build(BotControl& bot, const FriendListRequest& request) {
  auto list = take_friend_list(bot, friend_list_fetch(bot, request.exclude_viewer_ids));
  DynValue hunt;
  if (const i64 wanted = request.want_card_id;
      wanted != 0 && !friends_offer_card(list.lenders, wanted)) {
    const roster::PoolSearchResult result = friend_hunt_run(bot, wanted);
    // `found` is tested on the entries the search returned. A hunt that meets the card at its
    // third attempt reports spent 3, budget 24, found true; without a hunt the value stays null.
    hunt = DynObject{{"card_id", wanted},
                     {"spent", result.attempts},
                     {"budget", kHuntBudget},
                     {"found", friends_offer_card(result.entries, wanted)}};
    // Depends on the pool, not on `found`. With no pool, as when the hunt stops before it has
    // fetched one, the first list remains the answer.
    if (result.pool.truthy()) list = take_friend_list(bot, result.pool);
  }
  // Must come before the answer, which moves the lists out of `list`.
  friend_list_store(bot, list);
  return {{"success", true},
          {"friends", std::move(list.lenders)},
          {"guest_parents", std::move(list.guest_veterans)},
          {"exclude_viewer_ids", std::move(list.viewer_ids)},
          {"source", list.mode},
          {"hunt", std::move(hunt)}};
}

DynObject build_with_one_sign_in(BotControl& bot, const FriendListRequest& request) {
  // The build is handed over whole and leaves `request` unchanged, so a repeat after a new sign-in
  // fetches afresh and counts its hunt from zero.
  return game::with_one_sign_in(
      [&] { return career_friends_build(bot, request); }, game::token_expired_announce,
      [&] { return accounts::empty_account_guard(bot.context.accounts.game.client); });
}

}  // namespace

DynObject career_friends(BotControl& bot, const FriendListRequest& request) {
  if (!bot.context.accounts.game.client.session_is_signed_in()) throw game::not_logged_in();
  const bool busy = work_is_busy(bot);
  // A plain request, with no exclusions, card or refresh, is served from the cache if it has
  // "friends", and otherwise falls through to a fetch. While busy, the kept list is returned in
  // any case, so no call goes to the game during a run. The lock ends with this block, because
  // `friend_list_store` takes it again later.
  if (busy || (request.exclude_viewer_ids.empty() && !request.want_card_id && !request.refresh)) {
    const auto cache = bot.context.accounts.dashboard.lock();
    if (busy || cache->home_data.contains("friends")) return kept_list(*cache, busy);
  }
  try {
    return build_with_one_sign_in(bot, request);
  } catch (const game::GameApiError& error) {
    // Only the game-updated code gets the user's text; other game errors pass on unchanged.
    if (!game::game_error_has_code(error, {game::result_code::kGameUpdated})) throw;
    throw runtime_error(std::string(game::kGameUpdatedText));
  }
}

}  // namespace velmor::control
