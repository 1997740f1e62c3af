// Repairing a deck that holds two cards of one character, with which the game starts no career.
#pragma once

#include "data/lookup/game_data_lookup.h"
#include "data/tables/support_cards.h"

namespace velmor::roster {

struct DeckRepair {
  std::vector<i64> deck;
  std::vector<std::string> swap_texts;  // For the log.
};

// Swaps the weaker card of each such pair for the best owned card that fits. `supports` is that
// list of the dashboard's data. Nothing when no card was swapped.
std::optional<DeckRepair> deck_check(const DynValue& supports, const data::SupportCharaTable& cards,
                                     const data::DeckChoice& choice);

// The chara_name_key of a name, and of a support card's name; empty without one.
std::string value_name_key(const DynValue& name);
std::string card_name_key(const data::GameDataLookup& lookup, i64 support_card_id);

}  // namespace velmor::roster
