// The Steam side of the dashboard's sign-in: signing in, the status, and forgetting it again.
#pragma once

#include "game/steam/steam_context.h"
#include "game/steam/steam_session.h"

namespace velmor::accounts {

// As the user typed them; any may be empty.
struct SteamCredentials {
  std::string username;
  std::string password{};
  std::string code{};  // Steam Guard.
  std::string shared_secret{};
};

// Signs in with the saved session when neither a password nor a code is given, and with the given
// or the saved password otherwise, or when Steam refuses that session. Throws a Steam error.
game::SteamSignInOutcome steam_session_refresh(game::SteamSigninContext& steam,
                                               const SteamCredentials& credentials);

// {ready, steam_linked, username_masked, steam_id_tail, owns_global, owns_jp, refresh_expires_in_s,
// cooldown {seconds_left, strikes}}. Never fails.
DynObject steam_ownership_check(const game::SteamSigninContext& steam);

// Throws OsError when the saved sign-in cannot be deleted.
void steam_sign_in_forget(game::SteamSigninContext& steam);

// The last four digits, which are all that is ever shown of a Steam id.
std::string steam_id_tail(std::string_view steam_id);

}  // namespace velmor::accounts
