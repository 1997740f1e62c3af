// The race Agenda of an idle-career start travels as "race_array", a list of {year, program_id}
// entries. These are the pure operations on such lists that the start plan, the start info and the
// handling of an accepted start share.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/value/dyn_value.h"
#include "data/tables/race_tables.h"

namespace velmor::activities {

// (year, program_id), each read as an integer; a missing member reads 0.
using RaceKey = std::pair<i64, i64>;
using RaceKeys = std::vector<RaceKey>;

// Turns 1 to 24 are year 1, 25 to 48 year 2, 49 to 72 year 3.
i64 year_of_turn(i64 turn);

DynValue race_entry_new(i64 year, i64 program_id);
RaceKey race_key(const DynValue& entry);
// Sorted and without repeats, so that `race_keys_contain` can search it.
RaceKeys race_key_set(const DynArray& entries);
bool race_keys_contain(const RaceKeys& keys, const RaceKey& key);
// The entries whose key is not among the keys, in list order, repeats included. The keys need not
// be sorted.
DynArray races_outside_keys(const DynArray& entries, const RaceKeys& keys);
// The exact JSON of year and program_id joined by "|": year 1 and 1.0 differ here, not in the key.
std::string race_key_text(const DynValue& entry);
// The entry first unless an element already has its text; without an entry, a copy.
DynArray race_list_prepend_unique(const DynArray& entries, const DynValue* entry);
// A copy of the payload (an empty object for anything else) whose race_array is the list.
DynValue payload_with_race_array(const DynValue& payload, DynArray entries);
// The entries of holder.extra_race_list (race ids), one per distinct (year, program_id).
DynArray extra_race_entries(const DynValue& holder, const data::RaceTables* races);
RaceKeys race_key_set_of_ids(const DynValue& ids, const data::RaceTables& races);
// How messages name a race: its name, else its second name, else "program <id>".
std::string race_label(const data::RaceTables* races, const DynValue* program_id);

}  // namespace velmor::activities
