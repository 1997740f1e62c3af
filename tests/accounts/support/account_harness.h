// The account system over a scripted game and a scripted Steam.
#pragma once

#include "accounts/account_system.h"
#include "core/settings/settings_store.h"
#include "data/snapshot/game_data_snapshot.h"
#include "game/signin/sign_in_flow.h"
#include "game/support/game_harness.h"

namespace velmor::accounts {

struct AccountHarness {
  // Signs in to the game and installs the session, without touching the saved accounts.
  void open_session() {
    game.system->client.session_install(game::sign_in_flow(system.sign_in_context()).session);
    game.server.calls.clear();
  }

  game::GameHarness game;
  SettingsStore settings;
  data::GameDataHolder game_data;
  AccountSystem system{{.game = *game.system,
                        .settings = settings,
                        .game_data = game_data,
                        .master_mdb_path = [this] { return game.folder / "master.mdb"; }}};
};

}  // namespace velmor::accounts
