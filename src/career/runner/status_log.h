// What the run code tells the dashboard as it goes: the rows of the status's "log", and the entries
// of its "turn_details", which hold one object per turn.
#pragma once

#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor::career {

struct CareerRunner;

// Adds a row to the log. A "race_end" row whose detail names a "Rank " also marks the turn's place.
// Never fails: a row that the log refuses is only logged.
void turn_detail_log(CareerRunner& runner, std::string_view action, i64 turn,
                     std::string_view detail);
// Likewise for values as a reply holds them, without the place mark. Throws when the turn is no
// integer or the log is no list, and then writes nothing.
void turn_detail_event(CareerRunner& runner, std::string_view action, const DynValue& turn,
                       const DynValue& detail);

// The turn that the status shows.
i64 runner_current_turn(const CareerRunner& runner);

// The following are for a caller that holds the run state's lock.

// Throws AttributeError, as appending to it would, when "log" holds something other than a list.
void turn_detail_push(DynObject& status, std::string_view action, i64 turn, std::string_view detail,
                      std::string_view time_text);

// The turn's entry, made when missing.
DynObject& turn_detail_slot(DynObject& status, i64 turn);
// A list of that entry, such as "items_bought", made when missing.
DynArray& detail_list_slot(DynObject& detail, std::string_view key);
// Appends to such a list of the turn's entry.
void turn_detail_extend(DynObject& status, i64 turn, std::string_view key,
                        const std::vector<std::string>& texts);

}  // namespace velmor::career
