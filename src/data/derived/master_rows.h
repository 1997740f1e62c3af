// What the builders of derived tables share: indexing master rows, cleaning their texts and
// writing tables keyed by id. Every builder in this folder is a pure function of the master
// tables, counts a missing table as empty and throws the error of the first unreadable cell.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/value/dyn_value.h"
#include "data/mdb/master_tables.h"

namespace velmor::data {

// A later row replaces an earlier one of the same id.
std::unordered_map<i64, SqliteRow> rows_by_id(const MasterTables& master, std::string_view table);

// The named integer columns of each row, by its id.
std::unordered_map<i64, std::vector<i64>> int_columns_by_id(
    const MasterTables& master, std::string_view table,
    std::initializer_list<std::string_view> columns);

// The rows of each id but 0, in table order.
using GroupedRows = std::unordered_map<i64, std::vector<SqliteRow>>;
GroupedRows rows_grouped_by_id(const MasterTables& master, std::string_view table);

// Sets one integer member per column, under the column's name.
void copy_int_columns(SqliteRow row, std::initializer_list<std::string_view> columns,
                      DynObject& record);

// The ids in decimal as member names, in ascending numeric order. Maps may nest.
template <class Value>
DynObject int_map_to_object(std::map<i64, Value> table) {
  DynObject object;
  object.reserve(table.size());
  for (auto& [id, value] : table) {
    if constexpr (requires { typename Value::mapped_type; }) {
      object.set(std::to_string(id), int_map_to_object(std::move(value)));
    } else {
      object.set(std::to_string(id), std::move(value));
    }
  }
  return object;
}

// The values in key order; those with equal keys stay in the order in which they were added.
template <class Key>
DynArray values_in_key_order(std::multimap<Key, DynValue> keyed) {
  DynArray values;
  values.reserve(keyed.size());
  for (auto& [key, value] : keyed) values.push_back(std::move(value));
  return values;
}

// {index: text} of one category.
DynObject category_text_map(const MasterTables& master, TextCategory category);

// On one line, with single spaces. The game writes line breaks as a backslash and an "n".
std::string flatten_text(std::string_view text);

// "[Summer] Blue Sky" gives "Blue Sky".
std::string strip_bracket_title(std::string_view text);

}  // namespace velmor::data
