// One Steam login: a run of the Node.js sign-in script.
#pragma once

#include <string>

#include "game/steam/steam_context.h"
#include "game/steam/steam_errors.h"

namespace velmor::game {

// With either a password or a refresh token.
struct SteamLoginRequest {
  std::string username;
  std::string password;
  std::string guard_code;
  std::string shared_secret;
  std::string refresh_token;
  int timeout_secs = 90;
  bool login_only = false;  // No game ticket.
  bool check_ownership = false;
};

// The request as the dashboard's Steam sign-in makes it: no ticket, but which editions are owned.
SteamLoginRequest ownership_login_request(SteamLoginRequest credentials);

// Throws SteamGuardRequired, SteamThrottleError, or Error when the script could not run. Any other
// failure is an exit code other than 0, to be explained from the output (see login_failure.h).
platform::ChildOutput run_steam_login(SteamSigninContext& steam, const SteamLoginRequest& request);

// Without hyphens and white space, in upper case.
std::string steam_guard_code_normalize(std::string_view code);

}  // namespace velmor::game
