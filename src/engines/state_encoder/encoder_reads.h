// How the career-state encoder reads a career reply whose members may be numbers, numeric texts
// or missing, and how it turns Grand Live square and song ids into positions of the engine's
// tables. An id the tables do not know fails the encoding: the policy has no input for it, and
// the rules then decide the turn.
#pragma once

#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/value/dyn_value.h"
#include "engines/policy_tables/career_tables.h"
#include "engines/policy_tables/table_orderings.h"

namespace velmor::engines {

// A number as a whole number (cut toward zero, held in the signed range, NaN 0); nothing for
// every other kind and for an absent member.
std::optional<i64> int_or(const DynValue* value);
inline i64 int_or(const DynValue* value, i64 fallback) { return int_or(value).value_or(fallback); }

// A text that is exactly an optional sign and ASCII digits within the signed range.
std::optional<i64> strict_decimal(std::string_view text);

// The accepted items of a list in order: numbers, and texts that `strict_decimal` reads. Anything
// that is not a list gives none.
Ints int_list(const DynValue* value);

// An object's entries in insertion order as (key, value): the key read by `strict_decimal` (0 when
// it does not read), the value by `loose_int`.
std::vector<std::pair<i64, i64>> object_int_pairs(const DynValue& object);

// The member of `object` when it is an object holding `key`; null otherwise.
const DynValue* member_of(const DynValue* object, std::string_view key);

// The decimal text of an id, a minus sign in front of a negative one.
std::string decimal(i64 value);

// The square positions of the ids, all of them, before any cut; "square <id> unknown" for the first
// the table lacks.
Ints square_indexes(const std::unordered_map<i64, i64>& square_pos, const Ints& square_ids);

// One flag per song of `song_count`, from the grand_live member or else the live_data_set member.
Flags song_flags(const std::unordered_map<i64, i64>& song_pos, u64 song_count,
                 const DynValue& state, std::string_view grand_live_name,
                 std::string_view live_data_name);

}  // namespace velmor::engines
