/*
 * Wraps SQLite's C calls in owning objects and turns their failures into thrown errors. A Database
 * opens the connection and prepares Statements, which are bound, stepped and then read cell by
 * cell; py_sqlite_rows takes that whole path for one query. Failures to open, prepare, bind, step
 * or execute go through check(), which picks the kind of Error. The typed readers look at a cell's
 * type before they fetch it, because SQLite would otherwise convert the value silently; bytes()
 * skips that test.
 */
#include "data/sqlite/database.h"

#include <sqlite3.h>

#include <utility>

#include "core/json/json.h"
#include "core/text/unicode.h"
#include "core/value/value.h"

namespace velmor::data {
namespace {

// The longest wait for another connection's lock before a call fails, which check() then reports
// as an OperationalError.
constexpr int kBusyTimeoutMs = 5000;

Error operational_error(std::string message) {
  return Error("OperationalError", std::move(message));
}

// Without a connection there is no message to ask it for, so the general text for the code is
// used.
void check(sqlite3* connection, int result) {
  if (result == SQLITE_OK) return;
  std::string message = connection ? sqlite3_errmsg(connection) : sqlite3_errstr(result);
  // The low byte is the primary code, and extended codes add detail above it. A broken UNIQUE rule
  // gives 2067, and 2067 & 0xFF is 19, SQLITE_CONSTRAINT. Without the mask such codes would fall
  // through to OperationalError.
  switch (result & 0xFF) {
    case SQLITE_CONSTRAINT: throw Error("IntegrityError", std::move(message));
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: throw Error("DatabaseError", std::move(message));
    default: throw operational_error(std::move(message));
  }
}

// Tries null, bool, integer and real in that order, and binds whatever is left as text. Positions
// count from 1.
int bind_value(sqlite3_stmt* statement, int position, const DynValue& value) {
  if (value.is_null()) return sqlite3_bind_null(statement, position);
  if (const auto flag = value.as_bool()) return sqlite3_bind_int(statement, position, *flag);
  if (const auto whole = value.as_int()) return sqlite3_bind_int64(statement, position, *whole);
  if (const auto real = value.as_number()) return sqlite3_bind_double(statement, position, *real);
  const std::string text = value.is_string() ? value.text() : json_dumps(value);
  // SQLITE_TRANSIENT makes SQLite copy the text at once, which it must, since the local string is
  // gone when this returns.
  return sqlite3_bind_text64(statement, position, text.data(), text.size(), SQLITE_TRANSIENT,
                             SQLITE_UTF8);
}

int open_flags(Database::Mode mode) {
  switch (mode) {
    case Database::Mode::ReadWrite: return SQLITE_OPEN_READWRITE;
    case Database::Mode::Create: return SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    case Database::Mode::ReadOnly: break;
  }
  // ReadOnly leaves the switch and lands here, so a mode without a case of its own gets no right
  // to write.
  return SQLITE_OPEN_READONLY;
}

}  // namespace

void Statement::Finalize::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

// Resets first, because SQLite refuses to bind to a statement that has been stepped and not reset.
// The count must match exactly: a placeholder left out would otherwise keep its earlier value or
// be null.
Statement& Statement::bind(std::span<const DynValue> values) {
  sqlite3_stmt* statement = statement_.get();
  sqlite3_reset(statement);
  const int wanted = sqlite3_bind_parameter_count(statement);
  if (std::cmp_not_equal(values.size(), wanted)) {
    throw operational_error(fmt::format(
        "Wrong number of parameters passed to query. Got {}, needed {}", values.size(), wanted));
  }
  for (int i = 0; i < wanted; ++i) {
    check(sqlite3_db_handle(statement), bind_value(statement, i + 1, values[i]));
  }
  return *this;
}

// Stop at the first false: SQLite starts the statement over when it is stepped again after its
// last row.
bool Statement::step() {
  const int result = sqlite3_step(statement_.get());
  if (result != SQLITE_ROW && result != SQLITE_DONE) {
    check(sqlite3_db_handle(statement_.get()), result);
  }
  return result == SQLITE_ROW;
}

int Statement::column_count() const { return sqlite3_column_count(statement_.get()); }

int Statement::parameter_count() const { return sqlite3_bind_parameter_count(statement_.get()); }

std::string Statement::column_name(int column) const {
  const char* name = sqlite3_column_name(statement_.get(), column);
  return name ? name : "";
}

// The range is tested here because SQLite leaves the result undefined for a column that does not
// exist.
SqlType Statement::type(int column) const {
  if (column < 0 || column >= column_count()) {
    throw operational_error(fmt::format("Invalid column index: {}", column));
  }
  switch (sqlite3_column_type(statement_.get(), column)) {
    case SQLITE_INTEGER: return SqlType::Integer;
    case SQLITE_FLOAT: return SqlType::Real;
    case SQLITE_TEXT: return SqlType::Text;
    case SQLITE_BLOB: return SqlType::Blob;
    default: return SqlType::Null;
  }
}

void Statement::require_type(int column, SqlType wanted) const {
  if (type(column) == wanted) return;
  throw operational_error(
      fmt::format("Invalid column type at index {}, name: {}", column, column_name(column)));
}

i64 Statement::integer(int column) const {
  require_type(column, SqlType::Integer);
  return sqlite3_column_int64(statement_.get(), column);
}

// Only a null cell gives nullopt; a text or real cell still throws, through integer().
std::optional<i64> Statement::optional_integer(int column) const {
  if (type(column) == SqlType::Null) return std::nullopt;
  return integer(column);
}

double Statement::real(int column) const {
  require_type(column, SqlType::Real);
  return sqlite3_column_double(statement_.get(), column);
}

std::string Statement::text(int column) const {
  require_type(column, SqlType::Text);
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_.get(), column));
  if (!bytes) return {};
  // The length is asked for after the text, as SQLite advises, and is passed on so that a zero
  // byte inside the cell does not cut it short.
  std::string text(bytes, sqlite3_column_bytes(statement_.get(), column));
  if (is_valid_utf8(text)) return text;
  throw operational_error(fmt::format("Could not decode to UTF-8 column '{}' with text '{}'",
                                      column_name(column), utf8_lossy(text)));
}

// A null cell and an empty blob both come as a null pointer and give an empty string; use type()
// to tell them apart.
std::string Statement::bytes(int column) const {
  const auto* start = static_cast<const char*>(sqlite3_column_blob(statement_.get(), column));
  if (!start) return "";
  return {start, static_cast<size_t>(sqlite3_column_bytes(statement_.get(), column))};
}

DynValue Statement::value(int column) const {
  switch (type(column)) {
    case SqlType::Integer: return integer(column);
    case SqlType::Real: return real(column);
    case SqlType::Text: return text(column);
    case SqlType::Blob: throw type_error("Object of type bytes is not JSON serializable");
    case SqlType::Null: break;
  }
  return nullptr;
}

// sqlite3_close refuses to close while a statement is still open, so Statements have to be
// destroyed first.
void Database::Close::operator()(sqlite3* connection) const { sqlite3_close(connection); }

Database::Database(const Path& path, Mode mode) {
  // The library would stop at the zero byte and open another file.
  if (path.native().find('\0') != std::string::npos) {
    throw operational_error("unable to open database file");
  }
  // SQLite usually hands out a connection even when opening fails. It is therefore stored before
  // the check, so that it is closed when check() throws, and its message can still be read.
  sqlite3* connection = nullptr;
  const int result =
      sqlite3_open_v2(path.c_str(), &connection, open_flags(mode) | SQLITE_OPEN_NOMUTEX, nullptr);
  connection_.reset(connection);
  check(connection, result);
  sqlite3_extended_result_codes(connection, 1);
  sqlite3_busy_timeout(connection, kBusyTimeoutMs);
}

// The length is passed along, so the text need not end in a zero byte. Only the first statement is
// compiled.
Statement Database::prepare(std::string_view sql) const {
  sqlite3_stmt* statement = nullptr;
  check(connection_.get(), sqlite3_prepare_v2(connection_.get(), sql.data(),
                                              static_cast<int>(sql.size()), &statement, nullptr));
  return Statement(statement);
}

Statement Database::prepare_single(std::string_view sql) const {
  sqlite3* connection = connection_.get();
  sqlite3_stmt* statement = nullptr;
  const char* tail = nullptr;
  check(connection, sqlite3_prepare_v2(connection, sql.data(), static_cast<int>(sql.size()),
                                       &statement, &tail));
  // The library compiles nothing from white space, comments and lone semicolons.
  if (statement == nullptr) throw operational_error("The text holds no statement");
  // Owned from here on, so the throws in the loop below release it.
  Statement first(statement);
  const char* end = sql.data() + sql.size();
  // Compiles the remaining text piece by piece. For "select 1; select 2" the tail is " select 2",
  // which yields a statement and is refused; a trailing comment yields none and is passed over. A
  // syntax error in the tail throws too.
  while (tail && tail < end) {
    sqlite3_stmt* next = nullptr;
    const char* rest = nullptr;
    check(connection,
          sqlite3_prepare_v2(connection, tail, static_cast<int>(end - tail), &next, &rest));
    if (next) {
      // No Statement owns this one, so it is released by hand before the throw.
      sqlite3_finalize(next);
      throw operational_error("Multiple statements provided");
    }
    // No progress was made, and going on would loop forever.
    if (rest == tail) break;
    tail = rest;
  }
  return first;
}

Statement Database::prepare(std::string_view sql, std::span<const DynValue> parameters) const {
  Statement statement = prepare(sql);
  statement.bind(parameters);
  return statement;
}

// Stops at the first statement that fails; outside a transaction, the changes of those before it
// remain.
void Database::execute(const std::string& sql) const {
  check(connection_.get(), sqlite3_exec(connection_.get(), sql.c_str(), nullptr, nullptr, nullptr));
}

// The column names are filled in even when no row comes back. A blob in any cell throws, and the
// rows read so far are lost.
SqlRows py_sqlite_rows(const Database& database, std::string_view sql,
                       std::span<const DynValue> parameters) {
  Statement statement = database.prepare(sql, parameters);
  const int width = statement.column_count();
  SqlRows result;
  for (int i = 0; i < width; ++i) result.columns.push_back(statement.column_name(i));
  while (statement.step()) {
    DynArray& row = result.rows.emplace_back();
    for (int i = 0; i < width; ++i) row.push_back(statement.value(i));
  }
  return result;
}

}  // namespace velmor::data
