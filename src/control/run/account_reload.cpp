#include "control/run/account_reload.h"

#include "career/start/account_view.h"
#include "career/start/start_context.h"
#include "core/scope_exit.h"

namespace velmor::control {
namespace {

DynValue account_load(game::GameClient& client) {
  // The switch is the whole client's, so nobody else may send while it is on.
  const auto held = client.lock();
  client.quick_pacing_set(true);
  const ScopeExit usual_pace([&] { client.quick_pacing_set(false); });
  return game::LiveAccountApi(client).load();
}

}  // namespace

ReloadedAccount home_reload(career::StartContext& context) {
  const DynValue reply = account_load(context.accounts.game.client);
  const DynValue& data = career::reply_data_or_empty(reply);
  ReloadedAccount account{.data = data, .snapshot = career::account_load_take(context, data)};
  career::home_snapshot_store(context, account.snapshot, /*mirror=*/false);
  return account;
}

}  // namespace velmor::control
