// The fixed orders into which the table builders put their lists before turning them into rows,
// so that the same data always gives the same tables. Every sort here is stable except that of the
// text lines, whose equal elements are identical.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/value/dyn_value.h"
#include "platform/files.h"
#include "platform/types.h"

namespace velmor::engines {

// The integer reading of a data-file value that never fails: null and absent 0, a boolean 0 or 1,
// numbers cut toward zero and saturated (NaN 0), a text trimmed and read as an optional sign and
// ASCII digits (anything else 0), containers 0.
i64 loose_int(const DynValue* value);
inline i64 loose_int(const DynValue& value) { return loose_int(&value); }
inline i64 json_value_int_or_zero(const DynValue* value) { return loose_int(value); }

// By file name, byte by byte: the paths of one folder.
void sort_paths(std::vector<Path>& paths);
// By the loose integer of "square_num"; a square without one counts as 0.
void sort_squares_by_num(std::vector<DynValue>& squares);
void sort_keyed_values(std::vector<std::pair<i64, DynValue>>& values);
void sort_i64_pairs_stable(std::vector<std::pair<i64, i64>>& pairs);
// Numbers first, by value; then everything else by its text form.
bool entry_id_less(const std::vector<const DynValue*>& entries, size_t i, size_t j);
void sort_entries_by_id(std::vector<size_t>& positions,
                        const std::vector<const DynValue*>& entries);
void sort_text_lines(std::vector<std::string>& lines);

}  // namespace velmor::engines
