// A deck proposed from the cards the account owns, each card judged by the mean rank score of the
// finished careers that used it, or by its rarity when none did; and the weakest card of the deck
// that the user holds now.
#pragma once

#include <string_view>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::roster {

// The refusal of the deck tools while the account's owned cards are not known.
inline constexpr std::string_view kNoOwnedCardsText =
    "Open the Setup page once so your owned support cards are loaded.";

// {"success", "deck", "weakest_link", "history_size"}, or the refusal when no owned card is known.
// Throws the lookup and conversion errors of the records.
DynObject deck_rank(const DynValue& account_data, const DynArray& career_records,
                    const DynValue& current_ids);

// The ids of a value, without the ones that count as false, each once at its first place.
std::vector<i64> unique_int_list(const DynValue& value);

}  // namespace velmor::roster
