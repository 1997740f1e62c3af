// Turning what a failed run of the sign-in script printed into words for the user.
#pragma once

#include <string>
#include <string_view>

#include "game/steam/steam_context.h"
#include "game/steam/steam_errors.h"

namespace velmor::game {

// For a login with a password.
SteamLoginError steam_login_failure_explain(SteamSigninContext& steam, std::string_view text);
// For a login with the saved session, which the message says is kept. A passing failure also adds
// a strike to the login cool-down.
SteamLoginError steam_login_error_kind(SteamSigninContext& steam, std::string_view text);

// Shortens every SteamID64 in the text to its last four digits.
std::string steam_id_mask(std::string_view text);

}  // namespace velmor::game
