// What the sign-in of a Steam account's seat works with, and what it comes to.
#pragma once

#include <memory>

#include "game/client/game_session.h"
#include "game/signin/seat_accounts.h"

namespace velmor::game {

struct SteamSigninContext;

struct SignInContext {
  GameServices& services;
  SteamSigninContext& steam;
  SeatAccounts& accounts;
  // The profile's settings, for "device_name", "graphics_device_name", "platform_os_version" and
  // "ip_address".
  DynValue settings;
};

struct SignedIn {
  std::unique_ptr<GameSession> session;  // For GameClient::session_install.
  DynValue reply;                        // Of the account load.
};

}  // namespace velmor::game
