// What the dashboard shows of support cards: whom each card stands for, and its name, rarity and
// type as a player would read them.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::roster {

// Support card key, as the document spells it -> the card's characters in ascending order. Cards
// that stand for nobody are left out. `document` is that of support_card_chara.json. Throws for a
// card whose entry is neither an object nor empty.
DynObject support_card_chara_ids(const DynValue& document);

// Support card id -> {"name", "rarity", "type"} from the game's support card list. Cards without a
// name are left out. Throws for a type that is a list or an object.
DynObject support_card_display_rows(const DynValue& support_list);

}  // namespace velmor::roster
