/*
 * Holds the "parents" list packed, apart from the rest of the home data, and puts it back when the
 * whole is asked for; `parents_held` tells which of the two places counts.
 */
#include "accounts/home/dashboard_state.h"

namespace velmor::accounts {

DynValue HomeCache::home_data_full() const {
  DynValue full = home_data;
  if (parents_held && full.is_object()) full.set("parents", parents.entries());
  return full;
}

DynValue HomeCache::parents_full() const {
  return parents_held ? DynValue(parents.entries()) : home_data["parents"];
}

void HomeCache::home_data_store(DynValue home) {
  home_data = std::move(home);
  // Cleared first, because parents_pack returns early when there is no list and the previous
  // parents would stay held.
  parents = {};
  parents_held = false;
  parents_pack();
}

void HomeCache::parents_pack() {
  DynValue* listed = home_data.find("parents");
  if (!listed || !listed->is_array()) return;
  parents = PackedRoster(listed->items());
  parents_held = true;
  *listed = nullptr;
}

DynValue selection_or_default(const DynValue& settings) {
  if (const DynValue* saved = settings.find("selection")) return *saved;
  return DynObject{
      {"deck", nullptr}, {"friend", nullptr}, {"trainee", nullptr}, {"veterans", DynArray{}}};
}

void DashboardState::selection_store(const DynValue& selection) {
  lock()->selection = selection.members();
}

void DashboardState::session_account_store(const DynValue& account) {
  auto cache = lock();
  cache->account_record = account;
  // The home data carries its own copy of the record, which would otherwise go stale.
  if (cache->home_data.is_object()) cache->home_data.set("account", account);
}

void DashboardState::reset(const DynValue& selection) {
  HomeCache empty;
  empty.selection = selection.members();
  cache_.store(std::move(empty));
  ++generation_;
}

}  // namespace velmor::accounts
