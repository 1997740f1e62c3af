// One sealed request and its reply, whatever its result code.
#pragma once

#include "game/client/game_session.h"

namespace velmor::game {

// The reply has an integer data_headers.result_code. Throws GameApiError when no such reply comes.
DynValue game_exchange(GameSession& session, Endpoint endpoint, const DynValue& arguments,
                       double timeout_seconds);

}  // namespace velmor::game
