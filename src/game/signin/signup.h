// Signing a new device up, which makes a game account; ask signup_guard first.
#pragma once

#include <string>

#include "game/client/game_session.h"

namespace velmor::game {

// Gives the session the viewer id and the key that the game issues.
void game_signup(GameSession& session);

// The last resort when the game refuses the saved key: a signup from a new device, so that Steam
// tells the game which account is the user's. It asks the guard itself.
void dead_key_heal(GameSession& session);

// "...6789"
std::string viewer_id_masked(i64 viewer_id);

}  // namespace velmor::game
