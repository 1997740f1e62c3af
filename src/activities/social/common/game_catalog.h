// The tables about items, trainee vouchers and support cards that the data build writes beside the
// game data, read once at start-up and shared read-only. A file that is missing or unusable is an
// empty table: the code that consults it then treats every item, voucher or card as unknown.
#pragma once

#include "core/value/dyn_value.h"
#include "platform/files.h"
#include "roster/decks/card_inventory.h"

namespace velmor::activities {

struct GameCatalog {
  // Item id (decimal) to {"name", "sell_price", ...}.
  DynValue item_catalog = DynObject{};
  // Voucher item id (decimal) to {"name", "about", "options": [{"exchange_id", "card_id",
  // "start", "end"}]}.
  DynValue trainee_vouchers = DynObject{};
  // support_card_growth.json and support_card_chara.json.
  roster::CardCatalogue cards;
  // Support card id (decimal) to {"effects": {effect id: [value at level 1, 5, 10, ...]}}.
  DynValue support_card_effects = DynObject{};
};

// From the program's folder, whose data folder holds item_catalog.json and the others.
GameCatalog game_catalog_load(const Path& base_folder);
// One table: the file's JSON object, or an empty object.
DynValue catalog_file_load(const Path& path);

}  // namespace velmor::activities
