// What an account has for raising its trainees, read from the `data` of its home reply or from its
// state file. No reader fails: what cannot be read is skipped or counts 0.
#pragma once

#include <map>

#include "core/value/dyn_value.h"

namespace velmor::roster {

// Item or piece id -> count.
using ItemCounts = std::map<i64, i64>;

struct TraineeLevel {
  i64 card_id = 0;
  i64 level = 0;  // Her Potential Level, or her stars.
};

// The trainees in the account's order.
std::vector<TraineeLevel> trainee_levels_read(const DynValue& account);
std::vector<TraineeLevel> trainee_stars_read(const DynValue& account);

// Of a home reply's "item_list".
ItemCounts item_counts_read(const DynValue& home);
// Of an object from decimal ids to counts, as a state file holds them.
ItemCounts stored_counts_read(const DynValue& counts);
// By trainee card; nothing when the pieces were never read.
std::optional<ItemCounts> held_pieces_read(const DynValue& account);

// Sets the counts that a reply reports in a list of rows, or in a single row.
void counts_update(ItemCounts& counts, const DynValue& rows, std::string_view id_key,
                   std::string_view count_key);

}  // namespace velmor::roster
