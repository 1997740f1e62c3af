#include "activities/independent_training/start/agenda_shapes.h"

#include <algorithm>
#include <string>

#include "activities/independent_training/start/race_entries.h"
#include "core/value/lenient.h"
#include "core/value/value.h"

namespace velmor::activities {

namespace {

// Numbers equal by value, 2.0 and 2 included.
bool same_number(const DynValue& a, const DynValue& b) {
  const auto x = a.as_number();
  const auto y = b.as_number();
  if (x && y) return *x == *y;
  return a == b;
}

bool holds_races(const DynValue& deck) { return deck.is_object() && deck["race_array"].truthy(); }

// The game's default deck when it holds races, else the first that does.
const DynValue* reserved_deck(const DynValue& decks, const DynValue& default_deck) {
  for (const DynValue& deck : decks.items()) {
    if (holds_races(deck) && same_number(deck["deck_num"], default_deck)) return &deck;
  }
  for (const DynValue& deck : decks.items()) {
    if (holds_races(deck)) return &deck;
  }
  return nullptr;
}

}  // namespace

DynArray it_reserved_races(const DynValue& data) {
  DynArray entries;
  const DynValue& info = data.is_object() ? data["reserved_race_info"] : DynValue::null();
  if (!info.is_object()) return entries;
  const DynValue& decks = info["reserved_race_array"];
  if (!decks.is_array()) return entries;
  const DynValue default_deck = info["default_deck_num"].truthy() ? info["default_deck_num"] : 0;
  const DynValue* deck = reserved_deck(decks, default_deck);
  if (!deck || !(*deck)["race_array"].is_array()) return entries;
  for (const DynValue& race : (*deck)["race_array"].items()) {
    if (!race.is_object() || !race["program_id"].truthy()) continue;
    entries.push_back(race_entry_new(quiet_int(race["year"]), quiet_int(race["program_id"])));
  }
  return entries;
}

std::vector<DynValue> agenda_variants_distinct(const std::optional<DynValue>& debut_race,
                                               const DynValue& start_info,
                                               const std::vector<DynArray>& candidates) {
  std::vector<DynValue> variants;
  std::vector<std::vector<std::string>> seen;
  for (const DynArray& candidate : candidates) {
    DynArray list = race_list_prepend_unique(candidate, debut_race ? &*debut_race : nullptr);
    std::vector<std::string> key;
    key.reserve(list.size());
    for (const DynValue& entry : list) key.push_back(race_key_text(entry));
    if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
    seen.push_back(std::move(key));
    variants.push_back(payload_with_race_array(start_info, std::move(list)));
  }
  return variants;
}

}  // namespace velmor::activities
