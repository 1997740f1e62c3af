// Finding an app version that the game accepts, after it refused the declared one (204).
#pragma once

#include "game/api/game_error.h"
#include "game/client/game_session.h"

namespace velmor::game {

// Sends the request again under the installed game's version, then under guesses of the next ones
// (one batch in six hours), and last under versions that were held back. The first that is not
// refused is adopted, and its reply or error is the request's.
DynValue negotiate_game_version(GameSession& session, Endpoint endpoint, const DynValue& arguments,
                                const GameApiError& refusal);

}  // namespace velmor::game
