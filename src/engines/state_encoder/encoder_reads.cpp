/*
 * Reads loosely typed reply values into plain numbers and lists, and turns song and square ids
 * into table positions. Malformed values are skipped or replaced by a fallback, while an id absent
 * from the tables ends the encoding through fail_table. The other readers build on int_or,
 * strict_decimal and member_of.
 */
#include "engines/state_encoder/encoder_reads.h"

#include <limits>
#include <string>

#include "core/text/numbers.h"
#include "engines/policy_tables/table_failure.h"

namespace velmor::engines {

std::optional<i64> int_or(const DynValue* value) {
  if (value == nullptr) return std::nullopt;
  // A whole number that as_int cannot give is read as the largest i64.
  if (value->is_int()) return value->as_int().value_or(std::numeric_limits<i64>::max());
  if (value->is_float()) return saturating_int(*value->as_number());
  return std::nullopt;
}

std::optional<i64> strict_decimal(std::string_view text) { return parse_plain_int(text); }

// Skipped items leave no gap, so later ones move up: [5, "12", "x", 7] gives 5, 12, 7. An index in
// the result need not match the one in the reply.
Ints int_list(const DynValue* value) {
  Ints ids;
  if (value == nullptr || !value->is_array()) return ids;
  for (const DynValue& item : value->items()) {
    if (const auto number = int_or(&item)) {
      ids.push_back(*number);
    } else if (const std::string* text = item.as_string()) {
      if (const auto parsed = strict_decimal(*text)) ids.push_back(*parsed);
    }
  }
  return ids;
}

std::vector<std::pair<i64, i64>> object_int_pairs(const DynValue& object) {
  std::vector<std::pair<i64, i64>> pairs;
  for (const DynEntry& entry : object.members()) {
    // An entry with an unreadable key is kept under 0, so several pairs can share that key.
    pairs.emplace_back(strict_decimal(entry.key).value_or(0), loose_int(entry.value));
  }
  return pairs;
}

// Accepts null so that lookups can be chained without a check between them.
const DynValue* member_of(const DynValue* object, std::string_view key) {
  if (object == nullptr || !object->is_object()) return nullptr;
  return object->find(key);
}

std::string decimal(i64 value) { return std::to_string(value); }

// Keeps the order and any repeated ids.
Ints square_indexes(const std::unordered_map<i64, i64>& square_pos, const Ints& square_ids) {
  Ints indexes;
  indexes.reserve(square_ids.size());
  for (const i64 id : square_ids) {
    const auto found = square_pos.find(id);
    if (found == square_pos.end()) fail_table("square " + decimal(id) + " unknown");
    indexes.push_back(found->second);
  }
  return indexes;
}

Flags song_flags(const std::unordered_map<i64, i64>& song_pos, u64 song_count,
                 const DynValue& state, std::string_view grand_live_name,
                 std::string_view live_data_name) {
  const DynValue* source = member_of(state.find("grand_live"), grand_live_name);
  // The second source is read only when the first member is absent; an empty list there counts as
  // an answer and gives no flags.
  if (source == nullptr) source = member_of(state.find("live_data_set"), live_data_name);
  Flags flags(song_count, 0);
  for (const i64 id : int_list(source)) {
    const auto found = song_pos.find(id);
    if (found == song_pos.end()) fail_table("song " + decimal(id) + " unknown");
    // The tables hold one song_live entry per song, so a position is always below the count.
    if (found->second >= 0 && static_cast<u64>(found->second) < song_count) {
      flags[static_cast<size_t>(found->second)] = 1;
    }
  }
  return flags;
}

}  // namespace velmor::engines
