// Locking and unlocking veterans in the game, which itself refuses to delete a locked one.
#pragma once

#include "core/log/line_sink.h"
#include "game/api/game_api.h"

namespace velmor::roster {

// The lists are ascending.
struct LockRun {
  std::vector<i64> changed;  // Confirmed by a second read.
  std::vector<i64> already;  // In the wanted state before.
  std::vector<i64> missing;  // Not on the account.
  DynValue reply;            // For the dashboard, with "success" and "detail".
};

// Sends only what must change, and stops at the first refusal. It never fails. The caller holds the
// game client throughout.
LockRun veteran_lock_run(game::GameApi& api, const DynArray& ids, bool lock, i64 icon_type,
                         const LineSink& log);

}  // namespace velmor::roster
