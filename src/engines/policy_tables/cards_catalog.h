// The reference support cards of the engine data (data/training_ref/cards.json), by card id.
#pragma once

#include <map>
#include <string_view>

#include "core/value/dyn_value.h"
#include "engines/policy_tables/master_db.h"

namespace velmor::engines {

// Card id → card object; an item without a usable id counts as card 0, a later item of an id
// wins. Throws the table failure ("<path>: <error>", "cards.json: not a list").
using CardsCatalog = std::map<i64, DynValue>;
CardsCatalog cards_catalog_read(const MasterDbContext& handle);

// The member of the card's effect entry (the last of its "effects") as a number; 0.0 when the
// card, the entry or a number is missing.
double card_effect_value(const CardsCatalog& cards, i64 card_id, std::string_view member);

}  // namespace velmor::engines
