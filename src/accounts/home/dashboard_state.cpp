#include "accounts/home/dashboard_state.h"

namespace velmor::accounts {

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
  if (cache->home_data.is_object()) cache->home_data.set("account", account);
}

void DashboardState::reset(const DynValue& selection) {
  HomeCache empty;
  empty.selection = selection.members();
  cache_.store(std::move(empty));
  ++generation_;
}

}  // namespace velmor::accounts
