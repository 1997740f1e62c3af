// Listing, locking and deleting the signed-in account's veterans in the game, as the dashboard
// asks. Each answers the dashboard's reply; a refusal is {"success": false, "detail"}.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::control {

struct BotControl;

// Sends the queued locks first, unless other work holds the session.
DynValue veterans_list(BotControl& bot);

// At once, or while other work holds the session through the account's lock queue.
DynValue veterans_lock(BotControl& bot, const DynArray& ids, bool lock, i64 icon_type);

// Refuses while other work holds the session, and when it cannot tell who is protected. Veterans
// that wait to be locked are kept back, and named under "held".
DynValue veterans_delete(BotControl& bot, const DynArray& ids);

}  // namespace velmor::control
