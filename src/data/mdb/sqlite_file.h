// Our own read-only reader of the SQLite file format, for whole ordinary tables. It reads the file
// once and never locks it or keeps it open, so the game can replace master.mdb at any moment.
//
// Every failure is thrown as a "DatabaseError". No content of a file can make the reader leave its
// bounds or do more work than the file's size warrants.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/mdb/sqlite_record.h"
#include "data/mdb/sqlite_table.h"
#include "platform/files.h"

namespace velmor::data {

struct SqliteSchemaEntry {
  std::string name;
  std::string sql;
  u32 root_page = 0;
};

class SqliteFile {
 public:
  static SqliteFile open(const Path& path);
  // Checks the header and reads the schema.
  explicit SqliteFile(std::string bytes);

  const std::vector<SqliteSchemaEntry>& tables() const { return tables_; }

  // Every row, in rowid order; nothing when there is no such table. An exact name is preferred to
  // one that differs in case. Blobs and WITHOUT ROWID tables are refused.
  std::optional<SqliteTable> read_table(std::string_view name) const;

 private:
  void read_header();
  void read_schema();
  const SqliteSchemaEntry* find_table(std::string_view name) const;

  std::shared_ptr<const std::string> bytes_;  // shared with the tables read from it
  size_t page_size_ = 0;
  size_t usable_size_ = 0;
  TextEncoding encoding_ = TextEncoding::Utf8;
  std::vector<SqliteSchemaEntry> tables_;
};

}  // namespace velmor::data
