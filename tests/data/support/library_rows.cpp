/*
 * Reads a whole table through the SQLite library into a SqliteTable. library_rows opens the file,
 * prepares one SELECT and steps through it, while cell_of turns each cell into a value by its
 * stored type.
 */
#include "data/support/library_rows.h"

#include <fmt/core.h>
#include <sqlite3.h>

#include "core/error.h"
#include "core/scope_exit.h"

namespace velmor::data {
namespace {

SqliteValue cell_of(sqlite3_value* cell, SqliteTable& rows) {
  switch (sqlite3_value_type(cell)) {
    case SQLITE_INTEGER: return static_cast<i64>(sqlite3_value_int64(cell));
    case SQLITE_FLOAT: return sqlite3_value_double(cell);
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(cell));
      // SQLite's text pointer lapses at the next step, so the bytes are handed to the table now.
      // The length is asked for after the text, when the encoding is settled.
      return rows.keep({text, static_cast<size_t>(sqlite3_value_bytes(cell))});
    }
    // NULL and BLOB cells both become an empty value.
    default: return {};
  }
}

}  // namespace

SqliteTable library_rows(const Path& database, std::string_view table) {
  sqlite3* connection = nullptr;
  sqlite3_stmt* statement = nullptr;
  // Set up before the open, so it also runs when the prepare throws. The statement goes first,
  // because SQLite will not close a connection that still has one.
  const ScopeExit close([&] {
    sqlite3_finalize(statement);
    sqlite3_close(connection);
  });
  sqlite3_open_v2(database.c_str(), &connection, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                  nullptr);
  // The rowid gives a fixed order to compare by.
  const std::string sql = fmt::format(R"(SELECT * FROM "{}" ORDER BY rowid)", table);
  if (sqlite3_prepare_v2(connection, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    throw runtime_error(sqlite3_errmsg(connection));
  }

  const int width = sqlite3_column_count(statement);
  std::vector<std::string> columns;
  for (int i = 0; i < width; ++i) columns.emplace_back(sqlite3_column_name(statement, i));
  SqliteTable rows(std::string(table), std::move(columns));
  while (sqlite3_step(statement) == SQLITE_ROW) {
    const std::span<SqliteValue> row = rows.add_row();
    for (int i = 0; i < width; ++i) row[i] = cell_of(sqlite3_column_value(statement, i), rows);
  }
  return rows;
}

}  // namespace velmor::data
