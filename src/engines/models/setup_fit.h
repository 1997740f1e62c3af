// Whether a tuned model was made for a career's trainee and support deck: its manifest's first
// setup names the trainee and holds the deck's cards.
#pragma once

#include <optional>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::engines {

struct DeckEntry {
  i64 position = 0;
  i64 support_card_id = 0;
};

// The cards of a "support_card_array", in its order; elements without a card id are skipped.
std::vector<DeckEntry> deck_entries(const DynArray& support_cards);

struct TraineeKey {
  i64 card_id = 0;
  std::vector<i64> deck;  // support card ids, by position
};

// 5 when the setup's first five cards are in the deck, 6 when its sixth is there too.
std::optional<int> setup_fit(const DynArray& setups, const TraineeKey& trainee);

}  // namespace velmor::engines
