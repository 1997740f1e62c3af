// What one social visit of an account runs inside: the account's game, its home reply and state,
// the pacing, the caller's log, stop and random source, and the working members that the queued
// actions, the daily upkeep and the closing club read fill. The queue runner builds one per visit;
// the action runner and the club read use it in turn; one thread owns it.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "activities/social/common/game_catalog.h"
#include "activities/social/common/recent_feed.h"
#include "activities/social/queue/account_visit_plan.h"
#include "activities/social/queue/social_state_store.h"
#include "activities/social/queue/upgrade_batch_guard.h"
#include "core/random/chacha_random.h"
#include "core/time/clock.h"
#include "core/value/dyn_value.h"
#include "game/api/account_api.h"

namespace velmor::activities {

// The same at every call site.
struct SocialPacing {
  // Seconds of the random pause between two game calls of a visit.
  double pause_min = 3.5;
  double pause_max = 7.0;
  // The wait before the next club item request after one ends: drawn between these, scaled by
  // 1 +- wait_jitter, never below wait_min.
  double wait_min = 900.0;
  double wait_max = 7200.0;
  double wait_jitter = 0.3;
  // The club data counts as stale for the daily donation after this many seconds.
  double due_interval = 1800.0;
  // Whether the daily upkeep may make a visit due, and may run after the queue.
  bool due_check = true;
};

// "info", "warning" or "debug", and the line.
using LevelledSink = std::function<void(std::string_view level, std::string_view line)>;

// What the calling activity lends a visit.
struct SocialVisitEnv {
  LevelledSink log = [](std::string_view, std::string_view) {};
  std::function<bool()> stop_requested = [] { return false; };
  ChaChaRandom* random = nullptr;  // Uniform 64-bit draws; the caller's.
};

// The game-day text of an instant ("%Y-%m-%d"), empty when out of range: the text that every social
// day stamp holds.
std::string social_day_text(double instant);

// The account's cards by id, in the order the game listed them.
using CardList = std::vector<std::pair<i64, DynValue>>;

struct SocialVisitContext {
  SocialVisitContext(game::AccountApi& api, bool batch_mode, accounts::AccountStateFile& states,
                     const GameCatalog& catalog, Clock& host, ChaChaRandom& random)
      : api(api),
        upgrades(api, batch_mode),
        states(states),
        catalog(catalog),
        host(host),
        random(random) {}

  // Lent by the queue runner.
  std::string slug;
  AccountVisitPlan plan;
  std::string today;  // The visit's game-day text.
  i64 viewer_id = 0;  // The account's own; 0 without a session.
  game::AccountApi& api;
  UpgradeBatchGuard upgrades;   // Every card limit break and level up goes through it.
  DynValue home = DynObject{};  // The visit's home reply, as the game answered it.
  SocialStateStore states;
  // The saved accounts as {"slug", "backend_config": {"viewer_id"}}.
  DynArray accounts;
  const GameCatalog& catalog;
  Clock& host;
  SocialPacing pacing;
  RecentFeed* feed = nullptr;
  LevelledSink log = [](std::string_view, std::string_view) {};
  std::function<bool()> stop_requested = [] { return false; };
  ChaChaRandom& random;

  // What the visit did, for the closing club read to store.
  DynArray new_log_entries;                   // The results, in the order they were made.
  std::vector<DynValue> finished_actions;     // Ids of the actions that leave the queue.
  std::vector<DynValue> busy_actions;         // Ids kept for one more try ("busy_retry" 1).
  DynObject pauses;                           // Upkeep kind to the game day it is paused for.
  std::optional<DynValue> club_request_next;  // {"after": end of a request, "at": the next one}
  std::set<i64> tried_ids;                    // Club requests donated to today.
  bool club_changed = false;
  bool follows_changed = false;
  bool items_changed = false;
  bool invites_full = false;

  // Replies of this visit, each read once.
  std::optional<DynValue> own_club_page;
  std::optional<DynValue> club_detail_page;
  std::optional<DynValue> club_list_page;
  std::optional<DynValue> follow_list;
  // The join requests as this visit saw them.
  std::optional<std::string> club_read_error;
  std::optional<DynValue> club_snapshot;
  std::optional<DynValue> club_info_cache;
  std::optional<i64> membership_cache;
  std::optional<DynValue> requests_page;
  std::optional<DynValue> requests_view;
  i64 role = 0;  // The account's membership in its club, once known.
  bool role_known = false;
  bool club_acted = false;

  // The card actions': built from `home` on first use, then kept in step with every card reply.
  std::optional<CardList> cards;
  bool account_changed = false;
  bool cards_changed = false;
  bool limit_break_singly = false;   // Whether a limit break sends one request per copy.
  std::vector<i64> trainees_gained;  // Trainee cards that joined the account, in order.
  std::optional<DynArray> decks;     // The account's decks once a deck action read or set them.
};

// One context under the names its users know it by.
using SocialRunContext = SocialVisitContext;
using SocialActionContext = SocialVisitContext;

// Sleeps, through the visit's clock, a random time between the pacing's two pause bounds.
void social_pause(SocialVisitContext& context);
// Between `low` and `high` seconds, from one 64-bit draw.
void social_pause(SocialVisitContext& context, double low, double high);

// Whether the action's id is already among these (deep JSON equality).
bool action_id_listed(const std::vector<DynValue>& ids, const DynValue& id);

}  // namespace velmor::activities
