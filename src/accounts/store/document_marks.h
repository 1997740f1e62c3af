// Taking marks out of the accounts document. Both answer whether anything changed.
#pragma once

#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor::accounts {

// Forgets that the game refused this account's Data Link, and when to try again.
bool clear_datalink_fields(DynObject& account);

// Forgets that this Steam account was found without a game account.
bool clear_empty_seat_mark(DynObject& document, std::string_view steam_id);

}  // namespace velmor::accounts
