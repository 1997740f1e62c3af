// The reader of the pal outing table: for each pal card, how many outings it gives and what each
// pays, with a second row that replaces one unless its draw passes; and the record of any other
// card.
#pragma once

#include <string_view>

#include "engines/common/outcome.h"
#include "engines/simulator/sim_tables.h"

namespace velmor::engines {

// {"cards": [{"card": id, "outings": n, "steps": [step, ...]}, ...], "default": {"outings": n,
// "steps": [...]}}; a step is {"row": row} or {"row": row, "p": p, "variant": row}; a row is
// {"spread": [amount, count], "hints": [[group, rarity], ...], "s": [five stats], "sp", "v",
// "further", "b", "m"}, any member left out 0.
Outcome<PalOutingTable> pal_outing_table_parse(std::string_view text);

}  // namespace velmor::engines
