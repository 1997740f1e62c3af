// How the requests of a sign-in are sent.
#pragma once

#include "game/api/game_error.h"
#include "game/client/game_session.h"

namespace velmor::game {

// Paced, not traced. A refused app version is negotiated, a changed viewer id is saved, and a
// failure of the network is put into words for the user.
DynValue guarded_request_send(GameSession& session, Endpoint endpoint, const DynValue& arguments);

// The bare request: a sign-in never starts another sign-in to mend itself.
DynValue signin_request_send(GameSession& session, Endpoint endpoint, const DynValue& arguments);

}  // namespace velmor::game
