/*
 * Stores the rows of a table in fixed blocks and converts its cells for callers. Rows are added
 * one at a time and filled through the returned span, with texts passed through keep so that the
 * cells can hold plain views. Those views point either into the shared source bytes or into the
 * table's own text blocks, and both live as long as the table. The free functions below look a
 * cell up by column name and read it as an integer, text or JSON, with a missing column treated
 * like a null.
 */
#include "data/mdb/sqlite_table.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "core/ranges.h"
#include "core/value/value.h"

namespace velmor::data {
namespace {

constexpr size_t kRowsPerBlock = 128;
constexpr size_t kTextBlockSize = 64 * 1024;

// Just inside the range of a 64-bit integer.
constexpr double kLargestWholeReal = 9.2e18;

// Without an exponent, however large.
std::string plain_decimal(double number) {
  if (std::isnan(number)) return "NaN";
  // The largest double has 309 digits before the point, so the buffer holds it with its sign.
  std::array<char, 330> digits{};
  return {digits.data(),
          std::to_chars(digits.begin(), digits.end(), number, std::chars_format::fixed).ptr};
}

std::string real_text(double number) {
  if (std::isnan(number)) return "NaN";
  if (std::isinf(number)) return number > 0 ? "Infinity" : "-Infinity";
  return py_float_repr(number);
}

bool lies_in(std::string_view part, std::string_view whole) {
  // The built-in comparison of pointers into different objects has no specified result, while
  // std::less_equal gives a total order.
  const std::less_equal<const char*> not_after;
  return not_after(whole.data(), part.data()) &&
         not_after(part.data() + part.size(), whole.data() + whole.size());
}

}  // namespace

SqliteTable::SqliteTable(std::string name, std::vector<std::string> columns,
                         std::shared_ptr<const std::string> source)
    : name_(std::move(name)), columns_(std::move(columns)), source_(std::move(source)) {
  // try_emplace leaves an existing entry alone, which is what makes the first of two equal names
  // win.
  for (size_t i = 0; i < columns_.size(); ++i) column_index_.try_emplace(columns_[i], i);
}

std::span<SqliteValue> SqliteTable::add_row() {
  const size_t width = columns_.size();
  const size_t place = row_count_++ % kRowsPerBlock;
  // Row 128 has place 0 and starts the second block. A block is created at full size with null
  // cells, so spans into it stay valid when later rows are added.
  if (place == 0) row_blocks_.emplace_back(kRowsPerBlock * width);
  return std::span(row_blocks_.back()).subspan(place * width, width);
}

std::string_view SqliteTable::keep(std::string_view text) {
  if (source_ && lies_in(text, *source_)) return text;
  // A block is only appended to within its reserved capacity, since reallocating would break the
  // views already given out. A text longer than 64 KiB gets a block of its own size. The reserve
  // also keeps the characters on the heap, so they stay put when the vector of blocks grows and
  // moves its strings.
  if (text_blocks_.empty() ||
      text_blocks_.back().size() + text.size() > text_blocks_.back().capacity()) {
    text_blocks_.emplace_back().reserve(std::max(kTextBlockSize, text.size()));
  }
  std::string& block = text_blocks_.back();
  const size_t start = block.size();
  return std::string_view(block.append(text)).substr(start);
}

// The index is not checked and must be below size(). Row 300 is row 44 of block 2.
SqliteRow SqliteTable::row(size_t index) const {
  const size_t width = columns_.size();
  const std::span block(row_blocks_[index / kRowsPerBlock]);
  return {this, block.subspan(index % kRowsPerBlock * width, width)};
}

std::optional<size_t> SqliteTable::column_position(std::string_view column) const {
  const size_t* position = find_in(column_index_, column);
  return position ? std::optional(*position) : std::nullopt;
}

std::optional<i64> sqlite_value_as_int(const SqliteValue& value) {
  if (const auto* whole = std::get_if<i64>(&value)) return *whole;
  if (const auto* text = std::get_if<std::string_view>(&value))
    return parse_plain_int(str_trim(*text));
  if (const auto* real = std::get_if<double>(&value)) {
    // The bound keeps the cast defined, as converting a double outside the range of i64 is not.
    // -2.9 gives -2, while NaN fails the comparison and gives nothing.
    if (std::abs(*real) < kLargestWholeReal) return static_cast<i64>(*real);
    return std::nullopt;
  }
  // Only null is left at this point.
  return 0;
}

const SqliteValue& sqlite_row_get(SqliteRow row, std::string_view column) {
  // Static, because the function returns a reference even when the column does not exist.
  static const SqliteValue kNull;
  const auto position = row.table->column_position(column);
  return position ? row.values[*position] : kNull;
}

bool sqlite_row_has(SqliteRow row, std::string_view column) {
  return !std::holds_alternative<std::monostate>(sqlite_row_get(row, column));
}

std::optional<i64> sqlite_row_try_int(SqliteRow row, std::string_view column) {
  return sqlite_value_as_int(sqlite_row_get(row, column));
}

i64 sqlite_row_int(SqliteRow row, std::string_view column) {
  const SqliteValue& value = sqlite_row_get(row, column);
  if (const auto number = sqlite_value_as_int(value)) return *number;
  const auto* text = std::get_if<std::string_view>(&value);
  // Integers and null always convert, so a value that failed is a text or a real, and
  // std::get<double> cannot throw here.
  throw value_error(
      fmt::format("{}.{}: invalid literal for an integer: {}", row.table->name(), column,
                  text ? fmt::format("'{}'", *text) : plain_decimal(std::get<double>(value))));
}

std::string sqlite_row_text(SqliteRow row, std::string_view column) {
  const SqliteValue& value = sqlite_row_get(row, column);
  if (const auto* text = std::get_if<std::string_view>(&value)) return std::string(*text);
  if (const auto* whole = std::get_if<i64>(&value)) return std::to_string(*whole);
  if (const auto* real = std::get_if<double>(&value)) return real_text(*real);
  return {};
}

DynValue sqlite_value_to_json(const SqliteValue& value) {
  if (const auto* text = std::get_if<std::string_view>(&value)) return *text;
  if (const auto* whole = std::get_if<i64>(&value)) return *whole;
  if (const auto* real = std::get_if<double>(&value)) return *real;
  return nullptr;
}

DynValue sqlite_row_to_json(SqliteRow row) {
  DynObject object;
  object.reserve(row.values.size());
  for (size_t i = 0; i < row.values.size(); ++i) {
    // A row has exactly as many values as its table has columns, so one index serves both.
    object.set(row.table->columns()[i], sqlite_value_to_json(row.values[i]));
  }
  return object;
}

}  // namespace velmor::data
