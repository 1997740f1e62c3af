/*
 * Chooses a saved deck for a race distance: the name test filters the decks, then card strength
 * ranks those that pass. One word table feeds both the test and the exported word list, so a new
 * row reaches both.
 */
#include "roster/auto_presets/distance_decks.h"

#include <algorithm>

#include "core/value/value.h"

namespace velmor::roster {
namespace {

constexpr struct DeckWord {
  std::string_view distance;
  std::string_view word;
} kDeckWords[] = {{"long", "LONG"}, {"medium", "MEDIUM"}, {"medium", "MED"}, {"medium", "MID"},
                  {"mile", "MILE"}, {"sprint", "SPRINT"}, {"sprint", "SPR"}};

double rarity_value(const DynValue& rarity) {
  const std::string name = to_upper(py_str_stripped(rarity));
  if (name == "SSR") return 3;
  if (name == "SR") return 2;
  return name == "R" ? 1 : 0;
}

// Limit breaks and rarity count on one scale: an SSR without limit breaks (3 + 0) equals an R with
// two (1 + 2).
double deck_strength(const DynValue& deck) {
  double strength = 0;
  for (const DynValue& card : py_items(deck["cards"])) {
    strength += py_float_or(py_dict_get(card, "limit_break_count"));
    strength += rarity_value(card["rarity"]);
  }
  return strength;
}

}  // namespace

DynObject distance_deck_words() {
  DynObject words;
  for (const auto& [distance, word] : kDeckWords) words.set_default(distance, {}).push(word);
  return words;
}

bool deck_name_matches_distance(const DynValue& name, std::string_view distance) {
  const std::string upper = to_upper(py_str_or_empty(name));
  return std::ranges::any_of(kDeckWords, [&](const DeckWord& row) {
    return row.distance == distance && contains(upper, row.word);
  });
}

DynValue auto_deck_pick(const DynValue& decks, std::string_view distance) {
  DynValue best;
  double best_strength = 0;
  for (const DynValue& deck : py_items(decks)) {
    if (!deck_name_matches_distance(py_dict_get(deck, "name"), distance)) continue;
    const double strength = deck_strength(deck);
    // The null test lets a first match of strength 0 be taken; the strict comparison then keeps
    // the earlier deck on a tie.
    if (best.is_null() || strength > best_strength) {
      best = deck;
      best_strength = strength;
    }
  }
  return best;
}

}  // namespace velmor::roster
