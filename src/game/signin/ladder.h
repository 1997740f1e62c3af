// The sign-in ladder: from a device that the game knows to a working session.
#pragma once

#include "game/client/game_session.h"

namespace velmor::game {

// Answers the reply of the account load. A failed round is repeated up to `retries` times where a
// pause, a fresh Steam ticket or a new device can help. Throws EmptySeatError when a new or
// reopened device turns out to hold a blank account.
DynValue game_sign_in(GameSession& session, int retries);

// Whether the code says that the Steam ticket is spent or unknown.
bool is_ticket_refusal(std::optional<i64> result_code);

}  // namespace velmor::game
