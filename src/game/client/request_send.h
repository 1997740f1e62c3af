// The send loop under every game request: it deals with the result codes that the client can mend
// by itself and keeps the session's caches current. It neither paces nor traces.
#pragma once

#include "game/api/game_error.h"
#include "game/client/game_session.h"

namespace velmor::game {

struct RequestOptions {
  double timeout_seconds = 30;
  int retries_205 = 2;  // Data out of step.
  int retries_208 = 5;  // Busy.
  int retries_214 = 2;  // New game data.
  bool sign_in_on_217 = true;
};

// The whole reply of a success. Throws GameApiError.
DynValue game_request_send(GameSession& session, Endpoint endpoint, const DynValue& arguments,
                           RequestOptions options = {});

}  // namespace velmor::game
