#include "accounts/home/home_refresh.h"

#include "accounts/account_system.h"
#include "accounts/home/home_data.h"
#include "accounts/snapshots/resource_summary.h"
#include "accounts/state/account_profile.h"
#include "core/scope_exit.h"
#include "core/text/numbers.h"
#include "core/time/clock.h"
#include "data/tables/parfait_items.h"
#include "game/api/game_error.h"
#include "game/signin/data_link.h"

namespace velmor::accounts {
namespace {

// What the build works on. It replaces the home data whole, so that is left out of the copy: with
// the veterans of a full box it is the largest part of the cache by far.
HomeCache build_copy(const DashboardState& dashboard) {
  const auto cache = dashboard.lock();
  return {.snapshot = cache->snapshot,
          .home_data = nullptr,
          .account_record = cache->account_record,
          .last_auth_error = cache->last_auth_error,
          .selection = cache->selection};
}

// The selection is the user's, who may have changed it during the build. A build that failed
// before its end leaves the home data as it was. Answers a copy of the new home data when asked,
// made once the old one is gone: each holds every veteran of the box.
DynValue write_back(DashboardState& dashboard, HomeCache built, bool answer) {
  DynValue home;
  {
    auto cache = dashboard.lock();
    cache->snapshot = std::move(built.snapshot);
    cache->account_record = std::move(built.account_record);
    if (!built.home_data.is_null()) {
      cache->home_data = std::move(built.home_data);
      cache->parents = std::move(built.parents);
      cache->parents_held = built.parents_held;
      if (answer) home = cache->home_data_full();
    }
  }
  dashboard.note_refreshed();
  return home;
}

// An active account without a Trainer ID is taken to be whichever is signed in.
std::string snapshot_slug(const GameAccountStore& store, i64 viewer_id) {
  if (const GameAccount saved = store.find_by_viewer(viewer_id); !saved.is_null()) {
    return account_slug_get(saved);
  }
  const GameAccount active = store.account_store_active();
  return viewer_id == 0 || viewer_id_get(active) == 0 ? account_slug_get(active) : "";
}

DynValue home_refreshed(AccountSystem& system, const DynValue& load_reply, bool answer) {
  game::GameClient& client = system.game.client;
  if (!client.session_is_signed_in()) throw game::not_logged_in();

  HomeCache cache = build_copy(system.dashboard);
  DynValue home;
  {
    const ScopeExit publish([&] { home = write_back(system.dashboard, std::move(cache), answer); });
    const HomeDataContext context{system.lookup(), system.master_mdb_path()};
    home_data_build_into(cache, *client.lock(), load_reply, context);
  }
  client.quick_pacing_set(false);
  return home;
}

}  // namespace

DynValue home_data_refresh(AccountSystem& system, const DynValue& load_reply) {
  return home_refreshed(system, load_reply, true);
}

void home_data_reload(AccountSystem& system, const DynValue& load_reply) {
  home_refreshed(system, load_reply, false);
}

void account_snapshot_write(AccountSystem& system, const DynValue& load_reply,
                            const DynValue& home_data) {
  const auto session = system.game.client.lock();
  if (!system.game.client.session_is_signed_in()) return;
  try {
    account_snapshot_store(system, *session, load_reply, home_data);
  } catch (const Error& error) {
    game::signin_progress_log("could not write the account snapshot: " + error.message());
  }
}

void account_snapshot_store(AccountSystem& system, const game::GameSession& session,
                            const DynValue& load_reply, const DynValue& home_data,
                            const std::optional<DynArray>& friends,
                            const std::optional<std::string>& slug) {
  const i64 viewer_id = session.identity.viewer_id;
  const std::string owner = slug ? *slug : snapshot_slug(system.store, viewer_id);
  if (owner.empty()) return;

  const SnapshotContext context{
      .reply = load_reply,
      .resources = session.resources,
      .parfait_ids = data::parfait_item_ids_read(system.master_mdb_path()),
      .viewer_id = viewer_id,
      .veterans = home_data["parents"],
      .friends = friends,
      .now = saturating_int(system.clock.now())};
  system.states.account_state_update(owner, [&](DynValue& state) {
    account_profile_snapshot(state, context);
    state.set("slug", owner);
  });
}

DynValue resource_summary(AccountSystem& system, bool career_finished) {
  const DynValue record = system.dashboard.account_record_snapshot();
  if (!record.truthy()) return nullptr;
  const auto session = system.game.client.lock();
  const bool signed_in = system.game.client.session_is_signed_in();
  return tp_rp_coin_summary(record, signed_in ? &session->resources : nullptr, career_finished);
}

}  // namespace velmor::accounts
