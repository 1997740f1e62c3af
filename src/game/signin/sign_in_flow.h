// Signing the saved Steam account's seat in to the game. Both ways block on Steam and the game, and
// throw SignInError, EmptySeatError, DataLinkError, a Steam error, a GameApiError or a refusal of
// the signup guard.
#pragma once

#include <optional>

#include "game/signin/sign_in_context.h"
#include "game/signin/sign_in_errors.h"

namespace velmor::game {

// With the sign-in saved by the last start when it is usable, else as seat_device_reopen. Without
// the caller's `ticket`, the saved one is presented when `reuse_saved_ticket` says so or Steam is
// throttling, and otherwise a fresh one.
SignedIn sign_in_flow(const SignInContext& context, bool reuse_saved_ticket = false,
                      const std::optional<SteamTicket>& ticket = std::nullopt);

// With the device kept for the Steam account, else its blank device, else a new one.
SignedIn seat_device_reopen(const SignInContext& context,
                            const std::optional<SteamTicket>& ticket = std::nullopt);

}  // namespace velmor::game
