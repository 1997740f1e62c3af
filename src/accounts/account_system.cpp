/*
 * Puts the account parts together over one game, sharing its clock and data folder among them, and
 * hands out the contexts that sign-in and card lookups need.
 */
#include "accounts/account_system.h"

#include "core/settings/settings_store.h"
#include "data/snapshot/game_data_snapshot.h"

namespace velmor::accounts {

AccountSystem::AccountSystem(const AccountSetup& setup)
    : game(setup.game),
      settings(setup.settings),
      game_data(setup.game_data),
      clock(game.services.clock),
      master_mdb_path(setup.master_mdb_path),
      store(game.services.data_folder, game.sealer, clock),
      states(game.services.data_folder, clock),
      activity(game.services.data_folder, clock),
      card_maps(master_mdb_path, setup.on_unknown_card, clock),
      attention(clock) {
  dashboard.selection_store(selection_or_default(*settings.snapshot()));
}

game::SignInContext AccountSystem::sign_in_context() {
  return {game.services, game.steam, store, *settings.snapshot()};
}

// The callback holds this system's address, so the lookup must not outlive it. Names come from
// card_maps when the lookup asks for them.
data::GameDataLookup AccountSystem::lookup() {
  return data::GameDataLookup(game_data.current(), [this](CardKind kind, std::string_view id) {
    return card_maps.card_names_load(kind, id);
  });
}

}  // namespace velmor::accounts
