// The active party an Independent Training start sets first: the account's ten support decks
// in the one shape the party request takes.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "core/value/dyn_value.h"

namespace velmor::activities {

struct ItNoDeckChange {};
// Ten decks {deck_id, support_card_id_array (5 ids), auto_deck_flag}; nothing to send when the
// reply holds no deck; or the text of the conversion that failed.
using ItDeckChoice = std::variant<DynValue, ItNoDeckChange, std::string>;
ItDeckChoice it_deck_select(const DynValue& load_reply);

}  // namespace velmor::activities
