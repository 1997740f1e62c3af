// A database table held in memory, and the rules by which its cells are read.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::data {

// Null, integer, real or UTF-8 text. A text lives as long as its table.
using SqliteValue = std::variant<std::monostate, i64, double, std::string_view>;

class SqliteTable;

// A view of one row. It must not outlive its table.
struct SqliteRow {
  const SqliteTable* table = nullptr;
  std::span<const SqliteValue> values;
};

class SqliteTable {
 public:
  class RowIterator {
   public:
    RowIterator(const SqliteTable& table, size_t index) : table_(&table), index_(index) {}
    SqliteRow operator*() const { return table_->row(index_); }
    RowIterator& operator++() { return ++index_, *this; }
    bool operator==(const RowIterator&) const = default;

   private:
    const SqliteTable* table_;
    size_t index_;
  };

  SqliteTable() = default;
  // The table holds on to `source`, so that texts which lie in it need no copy.
  SqliteTable(std::string name, std::vector<std::string> columns,
              std::shared_ptr<const std::string> source = {});
  SqliteTable(SqliteTable&&) = default;
  SqliteTable& operator=(SqliteTable&&) = default;

  // Appends a row of nulls, for the caller to fill.
  std::span<SqliteValue> add_row();
  // The same text, in a place that lasts as long as the table.
  std::string_view keep(std::string_view text);

  const std::string& name() const { return name_; }
  const std::vector<std::string>& columns() const { return columns_; }
  // Letter case matters. Of two columns with one name, the first is found.
  std::optional<size_t> column_position(std::string_view column) const;

  size_t size() const { return row_count_; }
  bool empty() const { return row_count_ == 0; }
  SqliteRow row(size_t index) const;
  RowIterator begin() const { return {*this, 0}; }
  RowIterator end() const { return {*this, row_count_}; }

 private:
  std::string name_;
  std::vector<std::string> columns_;
  std::map<std::string, size_t, std::less<>> column_index_;
  // Cells and texts lie in blocks that never grow or move: a large table costs few allocations.
  size_t row_count_ = 0;
  std::vector<std::vector<SqliteValue>> row_blocks_;
  std::vector<std::string> text_blocks_;
  std::shared_ptr<const std::string> source_;
};

// Null reads as 0, a real is cut toward zero and a text is parsed. Nothing when that is impossible.
std::optional<i64> sqlite_value_as_int(const SqliteValue& value);

// The cell; null for a column that the table lacks.
const SqliteValue& sqlite_row_get(SqliteRow row, std::string_view column);
// Whether the column exists and its cell is not null.
bool sqlite_row_has(SqliteRow row, std::string_view column);

// The cell as an integer. Throws "<table>.<column>: invalid literal for an integer: ...".
i64 sqlite_row_int(SqliteRow row, std::string_view column);
std::optional<i64> sqlite_row_try_int(SqliteRow row, std::string_view column);

// The cell as text; empty for null.
std::string sqlite_row_text(SqliteRow row, std::string_view column);

// A real that is not finite becomes null.
DynValue sqlite_value_to_json(const SqliteValue& value);
// One member per column.
DynValue sqlite_row_to_json(SqliteRow row);

}  // namespace velmor::data
