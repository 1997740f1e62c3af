// What the program keeps in memory about the signed-in account, for the dashboard and the runners.
// Every sign-in and account switch empties it.
#pragma once

#include <atomic>

#include "accounts/home/packed_roster.h"
#include "accounts/snapshots/account_snapshot.h"
#include "core/sync/guarded.h"
#include "core/value/dyn_value.h"

namespace velmor::accounts {

// The values are null until there is one.
struct HomeCache {
  AccountSnapshot snapshot;
  // See home_data_build. When `parents_held`, its "parents" are in `parents` and stand here as
  // null, which keeps their place among the members.
  DynValue home_data;
  PackedRoster parents;
  bool parents_held = false;
  DynValue account_record;  // See home_snapshot_read.
  DynValue last_auth_error;
  // The dashboard's choice of "trainee", "deck", "friend" and "veterans"; always an object.
  DynValue selection = DynObject{};

  // The home data whole, its "parents" unpacked: what the routes answer and the state file keeps.
  DynValue home_data_full() const;
  // Its "parents" alone, as the full form holds them.
  DynValue parents_full() const;
  // Keeps `home` as the home data, and its "parents", when they are a list, in `parents`.
  void home_data_store(DynValue home);
  // Moves the "parents" of the home data, when they are a list, into `parents`.
  void parents_pack();
};

// The saved selection, or that of a user who has not chosen yet.
DynValue selection_or_default(const DynValue& settings);

// Safe to use from any thread.
class DashboardState {
 public:
  // Never wait for the game client's lock while holding it.
  Guarded<HomeCache>::Access<HomeCache> lock() { return cache_.lock(); }
  Guarded<HomeCache>::Access<const HomeCache> lock() const { return cache_.lock(); }
  HomeCache copy() const { return cache_.copy(); }

  DynValue home_data_snapshot() const { return lock()->home_data_full(); }
  DynValue account_record_snapshot() const { return lock()->account_record; }
  DynValue selection_snapshot() const { return lock()->selection; }

  // Anything but an object is stored as an empty one.
  void selection_store(const DynValue& selection);
  // Replaces the account record, in the home data too.
  void session_account_store(const DynValue& account);
  // Empties everything, and starts again from that selection.
  void reset(const DynValue& selection = {});

  // Moves with every reset and every refresh of the home data.
  u64 generation() const { return generation_; }
  void note_refreshed() { ++generation_; }

 private:
  Guarded<HomeCache> cache_;
  std::atomic<u64> generation_ = 0;
};

}  // namespace velmor::accounts
