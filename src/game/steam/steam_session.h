// Recording a Steam sign-in, and getting game tickets from it afterwards.
#pragma once

#include <optional>
#include <string>

#include "game/steam/steam_login.h"

namespace velmor::game {

struct SteamSignInOutcome {
  std::string steam_id;
  bool owns_global = false;
  bool owns_jp = false;
};

// Saves the account of a run that succeeded. Secrets that `given` leaves empty stay when it is the
// account saved before, and go when it is another.
SteamSignInOutcome steam_sign_in_save(SteamSigninContext& steam, std::string_view helper_output,
                                      const SteamLoginRequest& given);

// A fresh game ticket: from the saved session, renewed with the saved password when it is about to
// expire or has. Throws as run_steam_login does, or SteamLoginError.
SteamTicket steam_ticket_fresh(SteamSigninContext& steam);
// Likewise, with a warning in the log in place of an error.
std::optional<SteamTicket> steam_ticket_mint(SteamSigninContext& steam);

}  // namespace velmor::game
