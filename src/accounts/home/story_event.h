// The story event that is running, for which a career can be boosted.
#pragma once

#include <optional>

#include "core/value/dyn_value.h"
#include "platform/files.h"

namespace velmor::game {
struct GameSession;
}

namespace velmor::accounts {

// Asks the game: {event_id, start_date, ending_date}. Nothing when no event runs, or when it cannot
// be found out, which is logged.
std::optional<DynValue> story_event_read(game::GameSession& session, const Path& master_mdb);

}  // namespace velmor::accounts
