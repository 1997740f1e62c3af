/*
 * Opens an SQLite database from a byte string and reads whole tables out of it. The constructor
 * takes the page size, usable size and text encoding from the header, then walks the schema b-tree
 * to list the tables with their SQL and root pages. To read a table, its SQL is parsed for the
 * columns, its b-tree is walked, and each payload is decoded into a new row and then adjusted to
 * the column types. The bytes are shared with the resulting tables, which can therefore outlive
 * the SqliteFile.
 */
#include "data/mdb/sqlite_file.h"

#include <fmt/core.h>

#include <algorithm>
#include <bit>
#include <limits>

#include "core/error.h"
#include "core/files/files.h"
#include "core/text/text.h"
#include "data/mdb/btree_walk.h"
#include "data/mdb/table_definition.h"

namespace velmor::data {
namespace {

// The length is given because the magic ends in a zero byte, at which a view made from the bare
// literal would stop.
constexpr std::string_view kMagic{"SQLite format 3\0", 16};
constexpr size_t kPageSizeAt = 16;
constexpr size_t kReservedBytesAt = 20;
constexpr size_t kTextEncodingAt = 56;
constexpr size_t kSmallestPage = 512;
constexpr size_t kLargestPage = 65536;  // written as 1
constexpr size_t kLeastUsableSize = 480;

constexpr u32 kSchemaRootPage = 1;

// Undoes the two ways in which the format stores a value differently from how it reads.
void apply_affinity(const TableDefinition& definition, i64 rowid, std::span<SqliteValue> values) {
  // SQLite stores null in the record for an INTEGER PRIMARY KEY column, since the b-tree key
  // already holds the value. A row with rowid 7 and a null there gets 7.
  if (definition.rowid_alias) {
    SqliteValue& key = values[*definition.rowid_alias];
    if (std::holds_alternative<std::monostate>(key)) key = rowid;
  }
  // SQLite may store a whole number in a REAL column as an integer to save space, so a stored 3
  // becomes 3.0 again. Columns of other types keep their integers.
  for (const size_t column : definition.real_columns) {
    if (const auto* whole = std::get_if<i64>(&values[column])) {
      values[column] = static_cast<double>(*whole);
    }
  }
}

std::string read_database_bytes(const Path& path) {
  try {
    return read_file_bytes(path);
  } catch (const Error& error) {
    throw_database_error(fmt::format("unable to open database file: {}", error.what()));
  }
}

}  // namespace

SqliteFile SqliteFile::open(const Path& path) { return SqliteFile(read_database_bytes(path)); }

SqliteFile::SqliteFile(std::string bytes)
    : bytes_(std::make_shared<const std::string>(std::move(bytes))) {
  // The order matters: walking the schema needs the page sizes and the encoding that the header
  // gives.
  read_header();
  read_schema();
}

void SqliteFile::read_header() {
  const std::string_view file = *bytes_;
  if (file.size() < kSqliteHeaderSize || !file.starts_with(kMagic)) {
    throw_database_error("file is not a database");
  }
  page_size_ = big_endian(file.substr(kPageSizeAt, 2));
  // 65536 does not fit in the two-byte field. The replacement has to come before the range check,
  // which would refuse a 1.
  if (page_size_ == 1) page_size_ = kLargestPage;
  if (page_size_ < kSmallestPage || !std::has_single_bit(page_size_)) {
    throw_database_error("file is not a database");
  }
  // A page of 512 bytes may reserve at most 32, which leaves exactly 480. The subtraction cannot
  // wrap, because one byte holds at most 255 and the page has at least 512.
  usable_size_ = page_size_ - big_endian(file.substr(kReservedBytesAt, 1));
  if (usable_size_ < kLeastUsableSize) throw_malformed("reserved space");

  switch (big_endian(file.substr(kTextEncodingAt, 4))) {
    case 0:
    case 1: encoding_ = TextEncoding::Utf8; break;
    case 2: encoding_ = TextEncoding::Utf16LittleEndian; break;
    case 3: encoding_ = TextEncoding::Utf16BigEndian; break;
    default: throw_malformed("text encoding");
  }
}

void SqliteFile::read_schema() {
  SqliteTable schema("sqlite_master", {"type", "name", "tbl_name", "rootpage", "sql"}, bytes_);
  sqlite_btree_walk(
      {*bytes_, page_size_, usable_size_}, kSchemaRootPage,
      [&](i64, std::string_view payload) { sqlite_record_decode(encoding_, payload, schema); });
  for (const SqliteRow row : schema) {
    // Indexes, views and triggers are dropped by their type, and tables without a b-tree of their
    // own, such as virtual ones, by a root page that is null or 0.
    const auto* root = std::get_if<i64>(&sqlite_row_get(row, "rootpage"));
    if (sqlite_row_text(row, "type") != "table" || !root || *root <= 0) continue;
    if (*root > std::numeric_limits<u32>::max()) throw_malformed("root page");
    tables_.push_back({.name = sqlite_row_text(row, "name"),
                       .sql = sqlite_row_text(row, "sql"),
                       .root_page = static_cast<u32>(*root)});
  }
}

// The second search runs only when no name matches exactly. The pointer leads into tables_, which
// is filled during construction only.
const SqliteSchemaEntry* SqliteFile::find_table(std::string_view name) const {
  auto found = std::ranges::find(tables_, name, &SqliteSchemaEntry::name);
  if (found == tables_.end()) {
    found = std::ranges::find_if(tables_, [name](const auto& entry) {
      return equals_ignoring_ascii_case(entry.name, name);
    });
  }
  return found == tables_.end() ? nullptr : &*found;
}

std::optional<SqliteTable> SqliteFile::read_table(std::string_view name) const {
  const SqliteSchemaEntry* entry = find_table(name);
  if (!entry) return std::nullopt;
  const auto definition = table_definition_parse(entry->sql);
  if (!definition) {
    throw_database_error(fmt::format("cannot read the definition of table {}", name));
  }
  if (definition->without_rowid) {
    throw_database_error(fmt::format("table {} is a WITHOUT ROWID table", name));
  }

  // The table carries the name as the schema spells it, which may differ in case from the one
  // asked for.
  SqliteTable table(entry->name, definition->columns, bytes_);
  const auto add_row = [&](i64 rowid, std::string_view payload) {
    apply_affinity(*definition, rowid, sqlite_record_decode(encoding_, payload, table));
  };
  sqlite_btree_walk({*bytes_, page_size_, usable_size_}, entry->root_page, add_row);
  return table;
}

}  // namespace velmor::data
