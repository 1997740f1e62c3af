/*
 * Loads the account from the game and passes the reply on to the client and to the dashboard's
 * view. account_full_sync sends the load and leaves the data to account_load_absorb, while
 * refuse_unusable_session sorts the failures: it throws for an expired session or an updated game
 * and returns for others.
 */
#include "career/start/start_sync.h"

#include "career/start/account_view.h"
#include "career/start/start_context.h"
#include "career/start/start_refusal.h"
#include "core/scope_exit.h"
#include "game/api/result_codes.h"

namespace velmor::career {
namespace {

DynValue quick_load(game::CareerClientApi& api) {
  api.quick_pacing_set(true);
  // Sets the normal pacing again even when the load throws.
  ScopeExit restore([&] { api.quick_pacing_set(false); });
  return api.load();
}

}  // namespace

AccountSync account_full_sync(StartContext& context) {
  kConsoleLog.info("Syncing full game state (home load) before starting career...");
  DynValue reply;
  try {
    reply = quick_load(context.api);
  } catch (const game::CallStopped&) {
    // Caught ahead of Error, so that a stop leaves the function instead of being answered as a
    // load that failed.
    throw;
  } catch (const Error& error) {
    refuse_unusable_session(error, "Session Expired (API 201/391). Please login again.");
    return {};
  }
  const DynValue home = account_load_absorb(context, reply_data_or_empty(reply));
  return {.loaded = true, .career_active = active_career_of(home).truthy()};
}

DynValue account_load_absorb(StartContext& context, const DynValue& data) {
  context.api.resources_absorb(data);
  context.api.item_counts_absorb(data);
  DynValue home = account_load_take(context, data);
  // The home snapshot is stored only once the dashboard holds an account record.
  if (context.accounts.dashboard.lock()->account_record.truthy()) {
    home_snapshot_store(context, home, true);
  }
  return home;
}

void refuse_unusable_session(const Error& error, const std::string& expired_text) {
  if (game::text_has_code(error.message(), game::result_code::kTokenExpiredCodes))
    throw StartRefusal(expired_text);
  if (game::text_has_code(error.message(), {game::result_code::kGameUpdated})) {
    throw StartRefusal("Game is updated (Error 214). Please update the app_ver/res_ver.");
  }
}

DynValue account_state_copy(const StartContext& context) {
  return context.accounts.dashboard.lock()->snapshot.account_data;
}

}  // namespace velmor::career
