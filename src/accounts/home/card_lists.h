// An account's trainees, support cards and decks, as the dashboard lists them.
#pragma once

#include "data/lookup/game_data_lookup.h"

namespace velmor::accounts {

struct CardLists {
  DynArray trainees;  // {id, name, aptitudes, talent_level}
  DynArray supports;  // {id, name, type, rarity, limit_break_count, exp}
  DynArray decks;     // {id, name, cards: [{id, name, rarity, type, limit_break_count}]}
};

// From the `data` of the account load.
CardLists card_support_deck_lists(const DynValue& data, const data::GameDataLookup& lookup);

struct SupportCardLabels {
  DynValue name;
  DynValue rarity;
  DynValue type;
};

// A card that the game data does not list gets a placeholder name, "?" and `unknown_type`.
SupportCardLabels support_card_labels(std::string_view id, const data::GameDataLookup& lookup,
                                      std::string_view unknown_type = "?");

// Under any of the names that the game has given it.
std::optional<i64> support_limit_break(const DynValue& card);

}  // namespace velmor::accounts
