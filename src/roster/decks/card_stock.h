// The support-card stock of the dashboard's social page: every card that the account held at its
// last sign-in, what its spare copies and the held Support Points and Monies could do for it, and
// the saved decks. A pure function of the account's state.
#pragma once

#include <optional>

#include "roster/decks/card_inventory.h"

namespace velmor::roster {

// {"cards", "decks", "points", "money", "updated_at"}; nothing when the state holds no cards.
std::optional<DynValue> support_card_stock(const DynValue& state, const CardCatalogue& catalogue,
                                           i64 points, i64 money);

}  // namespace velmor::roster
