// Whose support card is which, and the game's rules on what a deck may hold.
#pragma once

#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::data {

struct SupportCardChara {
  i64 chara = 0;
  std::string name;
  std::vector<i64> group;      // the members of a group card
  std::vector<i64> banned_in;  // scenario ids
};

// Keyed by the card id in decimal.
using SupportCharaTable = std::unordered_map<std::string, SupportCardChara>;

// Reads the document of support_card_chara.json.
SupportCharaTable support_card_chara_load(const DynValue& document);

const SupportCardChara* support_card_record_find(const SupportCharaTable& cards, i64 card_id);

// Every character on the card; none for a null record.
std::set<i64> support_card_charas(const SupportCardChara* record);

struct DeckChoice {
  i64 trainee_card_id = 0;
  std::span<const i64> deck;  // 0 marks an empty slot
  i64 borrowed_card_id = 0;   // 0: none
  i64 scenario_id = 0;        // 0: no scenario check
};

// Why the game would refuse to start with this deck, one text per problem. Callers recognise the
// kind of problem by the wording.
std::vector<std::string> deck_start_check(const DeckChoice& choice, const SupportCharaTable& cards);

// Whether the borrowed card adds no problem to those the deck has anyway.
bool borrowed_card_fits(const DeckChoice& choice, const SupportCharaTable& cards);

}  // namespace velmor::data
