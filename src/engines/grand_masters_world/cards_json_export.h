// The list of this game's support cards that the event tables read, data/training_ref/cards.json
// below the engine's data folder. It comes from master.mdb alone and is rewritten, through a
// temporary file of its own name, only when its content changes.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/value/dyn_value.h"
#include "engines/common/outcome.h"
#include "engines/policy_tables/master_db.h"

namespace velmor::engines {

// The next entry of the list from rows of (id, rarity, support_card_type, command_id), taking the
// rows it reads off the front; the rows of cards the list leaves out (a short row, a card of
// command 104 or of an unknown kind) are skipped. Nothing once the rows are used up.
std::optional<DynValue> cards_json_entry_next(std::span<const IntRow>& rows);

// The list as written: compact JSON, ascending id, no final line break.
Outcome<std::string> support_card_list_text(const MasterDb& db);

Outcome<Done> export_support_card_list(const MasterDb& db, const Path& data_dir);

}  // namespace velmor::engines
