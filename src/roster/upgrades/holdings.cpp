/*
 * Reads trainees, items and pieces out of account data that comes in more than one shape. Full
 * reads build a new list or map, in which a missing count becomes 0 and a negative one is raised
 * to 0; updates then overwrite single entries of such a map.
 */
#include "roster/upgrades/holdings.h"

#include <algorithm>

#include "core/value/whole_number.h"

namespace velmor::roster {
namespace {

std::vector<TraineeLevel> trainees_read(const DynValue& account, std::string_view level_key) {
  // The key "card_list" wins whenever it is present, even beside "trainees".
  const DynValue& list = account[account.contains("card_list") ? "card_list" : "trainees"];
  std::vector<TraineeLevel> trainees;
  for (const DynValue& trainee : list.items()) {
    // A missing card id fails this test as well, since an empty optional is below 0. A missing
    // level keeps the trainee, with level 0.
    if (const auto card_id = whole_number_of(trainee["card_id"]); card_id > 0) {
      trainees.push_back({*card_id, whole_number_of(trainee[level_key]).value_or(0)});
    }
  }
  return trainees;
}

ItemCounts held_counts(const DynValue& rows, std::string_view id_key, std::string_view count_key) {
  ItemCounts counts;
  for (const DynValue& row : rows.items()) {
    if (const auto id = whole_number_of(row[id_key])) {
      // When an id comes twice, the later row replaces the earlier one; the counts are not added
      // up.
      counts[*id] = std::max<i64>(whole_number_of(row[count_key]).value_or(0), 0);
    }
  }
  return counts;
}

}  // namespace

std::vector<TraineeLevel> trainee_levels_read(const DynValue& account) {
  return trainees_read(account, "talent_level");
}

std::vector<TraineeLevel> trainee_stars_read(const DynValue& account) {
  return trainees_read(account, "rarity");
}

ItemCounts item_counts_read(const DynValue& home) {
  return held_counts(home["item_list"], "item_id", "number");
}

ItemCounts stored_counts_read(const DynValue& counts) {
  ItemCounts read;
  for (const auto& [key, count] : counts.members()) {
    // The ids are the keys of the object here, so they arrive as text, and a key that is no plain
    // number is skipped.
    if (const auto id = parse_plain_int(key)) {
      read[*id] = std::max<i64>(count.as_int().value_or(0), 0);
    }
  }
  return read;
}

std::optional<ItemCounts> held_pieces_read(const DynValue& account) {
  if (account["piece_list"].is_array()) {
    return held_counts(account["piece_list"], "piece_id", "piece_num");
  }
  if (account["pieces"].is_object()) return stored_counts_read(account["pieces"]);
  // Nothing, rather than an empty map, tells the caller that the pieces are unknown and not that
  // none are held.
  return std::nullopt;
}

void counts_update(ItemCounts& counts, const DynValue& rows, std::string_view id_key,
                   std::string_view count_key) {
  // A single object is treated as a list of one row.
  for (const DynValue& row : rows.is_object() ? DynArray{rows} : rows.items()) {
    const auto id = whole_number_of(row[id_key]);
    const auto count = whole_number_of(row[count_key]);
    // The count is the new total, not a change: 5 held and a row with 3 leave 3. A row that lacks
    // either number leaves the old count alone.
    if (id && count) counts[*id] = *count;
  }
}

}  // namespace velmor::roster
