// Signing in and out from the dashboard. A refusal and a failure are ordinary answers, with
// "success" false and a "detail" for the user.
#pragma once

#include "accounts/signin/steam_sign_in.h"
#include "control/signin/sign_in_host.h"

namespace velmor::control {

// Signs in to Steam, and then to the game on the device kept for that Steam account. Answers
// {success, needs_2fa, code_rejected, detail, steam_id_tail, owns_global, seat, account,
// attention}, and "throttled" and "retry_after" while Steam refuses logins.
DynValue steam_sign_in_worker(SignInHost& host, const accounts::SteamCredentials& credentials);

// Replaces the game session: through Steam when the credentials call for it, and with the caller's
// ticket when that is complete. Answers the home data with "signin_attention".
DynValue game_sign_in_worker(SignInHost& host, const accounts::SteamCredentials& credentials,
                             const game::SteamTicket& ticket);

// Forgets the saved Steam sign-in. The game session stays.
DynValue steam_sign_out(SignInHost& host);

// Stops all work, waits a little for it, and drops the game session whether it has ended or not.
void game_sign_out(SignInHost& host);

// What the dashboard is told of a failed sign-in.
DynObject steam_guard_outcome(const Error& failure, const game::LoginCooldown& cooldown);

}  // namespace velmor::control
