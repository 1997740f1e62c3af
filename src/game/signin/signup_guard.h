// The gate before every signup. On a Steam account that already holds the user's account, a signup
// lands on a blank one, so a second signup needs a way back by Data Link, and even then only one
// goes out in six hours.
#pragma once

#include "game/client/game_session.h"

namespace velmor::game {

// Throws the refusal, in words for the user, or sets the session's signup reason.
void signup_guard(GameSession& session);

// Throws the refusal for a signup that could not be recorded.
[[noreturn]] void refuse_unrecorded_signup();

}  // namespace velmor::game
