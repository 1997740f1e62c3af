/*
 * Loads the card list from its JSON file into a map by card id and answers lookups of single
 * effect values from it. A file that is not a list is a failure, while a missing card, effect or
 * member simply reads as 0.
 */
#include "engines/policy_tables/cards_catalog.h"

#include <cmath>

#include "core/text/numbers.h"
#include "engines/policy_tables/data_file.h"
#include "engines/policy_tables/table_failure.h"

namespace velmor::engines {
namespace {

// A number, or a text that reads as one, cut toward zero.
i64 card_id_of(const DynValue& card) {
  if (!card.is_object()) return 0;
  const DynValue* id = card.find("id");
  // Truth values are refused before the numeric checks.
  if (id == nullptr || id->is_bool()) return 0;
  double number = 0.0;
  if (id->is_int()) return id->as_int().value_or(0);
  if (id->is_float())
    number = *id->as_number();
  else if (id->is_string())
    number = json_number_or_zero(id);
  return std::isfinite(number) ? saturating_int(number) : 0;
}

}  // namespace

CardsCatalog cards_catalog_read(const MasterDbContext& handle) {
  const DynValue cards = folder_json_read(handle.server_dir, "data/training_ref/cards.json");
  if (!cards.is_array()) fail_table("cards.json: not a list");
  CardsCatalog catalog;
  // A repeated id keeps the later card, and cards without a usable id all land under 0.
  for (const DynValue& card : cards.items()) catalog[card_id_of(card)] = card;
  return catalog;
}

double card_effect_value(const CardsCatalog& cards, i64 card_id, std::string_view member) {
  const auto card = cards.find(card_id);
  if (card == cards.end() || !card->second.is_object()) return 0.0;
  const DynValue* effects = card->second.find("effects");
  if (effects == nullptr || !effects->is_array() || effects->items().empty()) return 0.0;
  // Only the last entry of the effects list is consulted.
  const DynValue& entry = effects->items().back();
  return entry.is_object() ? json_number_or_zero(entry.find(member)) : 0.0;
}

}  // namespace velmor::engines
