// A small wrapper of the SQLite library. Failures are thrown as an Error of the kind
// "IntegrityError", "DatabaseError" (a damaged file) or "OperationalError".
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/value/dyn_value.h"
#include "platform/files.h"

struct sqlite3;
struct sqlite3_stmt;

namespace velmor::data {

enum class SqlType { Null, Integer, Real, Text, Blob };

// One prepared statement. It must not outlive its Database. Columns count from 0.
class Statement {
 public:
  // Binds one value per placeholder and rewinds. A list or object is bound as its JSON text.
  Statement& bind(std::span<const DynValue> values);
  // Moves to the next row; false after the last.
  bool step();

  int column_count() const;
  // The largest placeholder index: "?" takes the next one, "?N" is N.
  int parameter_count() const;
  std::string column_name(int column) const;
  SqlType type(int column) const;

  // These throw when the cell holds another type; nothing is converted.
  i64 integer(int column) const;
  std::optional<i64> optional_integer(int column) const;
  double real(int column) const;
  std::string text(int column) const;

  // The cell as it is stored, unchecked; a number as its text.
  std::string bytes(int column) const;

  // Any cell but a blob. An infinite real becomes null.
  DynValue value(int column) const;

 private:
  friend class Database;
  struct Finalize {
    void operator()(sqlite3_stmt* statement) const;
  };

  explicit Statement(sqlite3_stmt* statement) : statement_(statement) {}
  void require_type(int column, SqlType wanted) const;

  std::unique_ptr<sqlite3_stmt, Finalize> statement_;
};

// One connection, for one thread at a time.
class Database {
 public:
  enum class Mode { ReadOnly, ReadWrite, Create };

  Database(const Path& path, Mode mode);

  Statement prepare(std::string_view sql, std::span<const DynValue> parameters) const;
  // Leaves the placeholders to Statement::bind.
  Statement prepare(std::string_view sql) const;
  // The same, refusing a text that holds a second statement ("Multiple statements provided");
  // white space, comments and semicolons may follow the first.
  Statement prepare_single(std::string_view sql) const;
  // Runs one or more statements and drops their rows.
  void execute(const std::string& sql) const;

 private:
  struct Close {
    void operator()(sqlite3* connection) const;
  };

  std::unique_ptr<sqlite3, Close> connection_;
};

struct SqlRows {
  std::vector<std::string> columns;
  std::vector<std::vector<DynValue>> rows;
};

// The whole result of one query.
SqlRows py_sqlite_rows(const Database& database, std::string_view sql,
                       std::span<const DynValue> parameters = {});

}  // namespace velmor::data
