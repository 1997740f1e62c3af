/*
 * Keeps one in-memory SQLite connection and one prepared INSERT per table. The constructor opens a
 * transaction, inserts fill it, and finish commits it and returns the database as bytes. A failed
 * SQLite call ends in check, which throws the connection's latest message, so check has to follow
 * the call it judges directly.
 */
#include "practice/master/database_writer.h"

#include <fmt/core.h>
#include <sqlite3.h>

#include "core/error.h"

namespace velmor::practice {

// Statements must be finalized before their connection closes; inserts_ is declared after
// database_ and is therefore destroyed first.
void DatabaseWriter::Closer::operator()(sqlite3* database) const { sqlite3_close(database); }
void DatabaseWriter::Closer::operator()(sqlite3_stmt* statement) const {
  sqlite3_finalize(statement);
}

DatabaseWriter::DatabaseWriter() {
  sqlite3* opened = nullptr;
  const int result = sqlite3_open(":memory:", &opened);
  // Owned before the check, because a failed open can still leave a handle to close, and check
  // reads its message from it.
  database_.reset(opened);
  check(result == SQLITE_OK);
  execute("BEGIN");
}

// Cells are bound by position and their column names are not compared, so later rows must keep the
// first row's order.
void DatabaseWriter::insert(const std::string& table, const DynObject& row) {
  Statement& statement = inserts_[table];
  if (!statement) statement = create_table(table, row);
  int position = 0;
  for (const auto& [column, cell] : row) {
    ++position;
    const int result =
        cell.is_string()
            ? sqlite3_bind_text(statement.get(), position, cell.text().c_str(), -1, SQLITE_STATIC)
            : sqlite3_bind_int64(statement.get(), position, cell.as_int().value());
    check(result == SQLITE_OK);
  }
  check(sqlite3_step(statement.get()) == SQLITE_DONE);
  sqlite3_reset(statement.get());
}

// To be called once, after the last insert: a second COMMIT would find no open transaction and
// throw.
std::string DatabaseWriter::finish() {
  execute("COMMIT");
  sqlite3_int64 size = 0;
  const std::unique_ptr<unsigned char, decltype(&sqlite3_free)> bytes(
      sqlite3_serialize(database_.get(), "main", &size, 0), sqlite3_free);
  check(bytes != nullptr);
  return {bytes.get(), bytes.get() + size};
}

DatabaseWriter::Statement DatabaseWriter::create_table(std::string_view table,
                                                       const DynObject& first_row) {
  std::string columns;
  std::string placeholders;
  for (const auto& [column, cell] : first_row) {
    const std::string_view comma = columns.empty() ? "" : ", ";
    // The quotes let a column bear an SQL keyword as its name, such as the "index" of text_data.
    columns +=
        fmt::format(R"({}"{}" {} NOT NULL)", comma, column, cell.is_string() ? "TEXT" : "INTEGER");
    placeholders += fmt::format("{}?", comma);
  }
  execute(fmt::format("CREATE TABLE {} ({})", table, columns));
  const std::string sql = fmt::format("INSERT INTO {} VALUES ({})", table, placeholders);
  sqlite3_stmt* prepared = nullptr;
  check(sqlite3_prepare_v2(database_.get(), sql.c_str(), -1, &prepared, nullptr) == SQLITE_OK);
  return Statement(prepared);
}

void DatabaseWriter::execute(const std::string& sql) {
  check(sqlite3_exec(database_.get(), sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK);
}

void DatabaseWriter::check(bool succeeded) const {
  if (!succeeded) throw Error("DatabaseError", sqlite3_errmsg(database_.get()));
}

}  // namespace velmor::practice
