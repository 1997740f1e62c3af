// Signing a session's device in, and doing so again when the game has ended the session.
#pragma once

#include <string_view>

#include "game/api/game_error.h"
#include "game/client/game_session.h"

namespace velmor::game {

// Runs the sign-in ladder, after a signup when the game does not know the device yet. Answers the
// reply of the account load.
DynValue session_reauth(GameSession& session, int retries = 3);

// Marks the session when the error says that it is over, and answers whether it did.
bool session_heal_on_error(GameSession& session, std::string_view path, const GameApiError& error);
void session_mark_invalid(GameSession& session, std::string reason);

// Signs a marked session in again, and answers whether that happened now. It tries at most once in
// ten minutes, since it would throw out a player who is using the account.
bool session_heal_if_expired(GameSession& session);

}  // namespace velmor::game
