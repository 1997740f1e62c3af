/*
 * Builds two objects for the dashboard from support card documents, one with the characters of
 * each card and one with its display texts. Both walk the members of their document, keep its keys
 * as spelled and skip the cards with nothing to show. Some malformed values are skipped as well,
 * while others throw and end the whole listing.
 */
#include "roster/decks/support_card_listing.h"

#include <algorithm>

#include "core/value/value.h"
#include "data/tables/support_cards.h"

namespace velmor::roster {
namespace {

// The empty key stands for card 0; a key that int() refuses stands for no card.
std::optional<i64> card_id_of_key(const std::string& key) {
  if (key.empty()) return 0;
  try {
    return py_int(DynValue(key));
  } catch (const Error&) {
    return std::nullopt;
  }
}

// The dashboard's words for two of the card types.
DynValue type_shown(const DynValue& type) {
  // A list or an object could not be a lookup key in the script language, so it raises that
  // language's error. Other types that have no word of their own pass unchanged.
  if (type.is_array() || type.is_object()) {
    throw type_error(fmt::format("TypeError: unhashable type: '{}'", type.type_name()));
  }
  if (type == DynValue("Friends")) return "Pal";
  if (type == DynValue("Wisdom")) return "Wit";
  return type;
}

const DynValue kNoText = "";

}  // namespace

DynObject support_card_chara_ids(const DynValue& document) {
  const data::SupportCharaTable table = data::support_card_chara_load(document);
  DynObject charas;
  for (const auto& [key, row] : document.members()) {
    const std::optional<i64> card_id = card_id_of_key(key);
    if (!card_id) continue;
    // The entry is looked up by the plain number, not by the key as spelled: a key "007" is judged
    // by the entry under "7".
    const DynValue& entry = document[std::to_string(*card_id)];
    if (entry.truthy() && !entry.is_object()) throw py_attribute_error(entry, "get");

    const std::set<i64> ids =
        data::support_card_charas(data::support_card_record_find(table, *card_id));
    if (!ids.empty()) charas.set(key, DynArray(ids.begin(), ids.end()));
  }
  return charas;
}

DynObject support_card_display_rows(const DynValue& support_list) {
  DynObject cards;
  for (const auto& [key, card] : support_list.members()) {
    if (!card.is_object() || !card["name"].truthy()) continue;
    // An empty or missing type becomes "" before the check in type_shown, so an empty list does
    // not throw but a filled one does.
    DynValue type = type_shown(py_or(card["type"], kNoText));
    cards.set(key, DynObject{{"name", card["name"]},
                             {"rarity", py_or(card["rarity"], kNoText)},
                             {"type", std::move(type)}});
  }
  return cards;
}

}  // namespace velmor::roster
