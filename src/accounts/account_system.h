// The saved accounts and the signed-in one, put together on top of the game. Make one at start-up.
#pragma once

#include <functional>

#include "accounts/activity/activity_log.h"
#include "accounts/home/card_names.h"
#include "accounts/home/dashboard_state.h"
#include "accounts/state/account_state_file.h"
#include "accounts/store/game_account_store.h"
#include "game/client/game_system.h"
#include "game/signin/sign_in_context.h"
#include "game/signin/sign_in_errors.h"
#include "platform/files.h"

namespace velmor {
class SettingsStore;
}

namespace velmor::data {
class GameDataHolder;
}

namespace velmor::accounts {

struct AccountSetup {
  game::GameSystem& game;
  SettingsStore& settings;
  const data::GameDataHolder& game_data;
  std::function<Path()> master_mdb_path;
  // Told when an account holds a card that the game data does not list.
  std::function<void()> on_unknown_card{};
};

// The last account that signed in and could not be saved, because the store was full.
struct UnsavedSignIn {
  i64 viewer_id = 0;
  std::string name;
};

// The members refer to one another, so it stays where it was made.
struct AccountSystem {
  explicit AccountSystem(const AccountSetup& setup);

  // For game::sign_in_flow and game::seat_device_reopen.
  game::SignInContext sign_in_context();
  // Over the game data as it is now.
  data::GameDataLookup lookup();

  game::GameSystem& game;
  SettingsStore& settings;
  const data::GameDataHolder& game_data;
  Clock& clock;
  const std::function<Path()> master_mdb_path;

  GameAccountStore store;
  AccountStateFile states;
  ActivityLog activity;

  CardMapCache card_maps;
  DashboardState dashboard;

  game::SigninAttentionSlot attention;
  Guarded<UnsavedSignIn> unsaved;
  // Shows a line in the dashboard's log; may be empty.
  std::function<void(std::string_view text)> dashboard_notice;
};

}  // namespace velmor::accounts
