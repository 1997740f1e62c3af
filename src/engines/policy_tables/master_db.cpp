/*
 * Runs the queries of a table build and turns database cells into plain values. A query is
 * prepared, its parameter count is checked, the values are bound and the rows are read into
 * memory, after which the statement is gone. Database errors travel as exceptions up to the public
 * functions, which turn them into failures. The integer and scalar queries are built on the row
 * query, so its error text reaches their callers unchanged.
 */
#include "engines/policy_tables/master_db.h"

#include <fmt/core.h>

#include <cmath>

#include "core/error.h"
#include "core/text/numbers.h"
#include "core/text/text.h"

namespace velmor::engines {
namespace {

// Chooses by the type of this one cell, not of its column, so rows of one result may differ. Null
// leaves the switch and becomes the empty alternative.
SqlCell cell_of(const data::Statement& statement, int column) {
  switch (statement.type(column)) {
    case data::SqlType::Integer: return statement.integer(column);
    case data::SqlType::Real: return statement.real(column);
    case data::SqlType::Text: return statement.text(column);
    case data::SqlType::Blob: return SqlBlob{statement.bytes(column)};
    case data::SqlType::Null: break;
  }
  return std::monostate{};
}

// More values than parameters stop the binding at the first surplus one, which is counted.
void check_parameter_count(const data::Statement& statement, size_t given) {
  // With one parameter wanted and three given, the message says "Got 2, needed 1"; with none given
  // it says "Got 0, needed 1".
  const auto wanted = static_cast<size_t>(statement.parameter_count());
  if (given == wanted) return;
  throw Error("OperationalError",
              fmt::format("Wrong number of parameters passed to query. Got {}, needed {}",
                          given < wanted ? given : wanted + 1, wanted));
}

// Copies the whole result before returning, so the rows stay valid once the statement is
// destroyed. A query without results gives an empty vector.
std::vector<SqlRow> rows_of(data::Statement& statement) {
  const int width = statement.column_count();
  std::vector<SqlRow> rows;
  while (statement.step()) {
    SqlRow& row = rows.emplace_back();
    row.reserve(width);
    for (int column = 0; column < width; ++column) row.push_back(cell_of(statement, column));
  }
  return rows;
}

// Brings integer and text parameters into the one value type that bind takes, keeping their order.
template <class Value>
std::vector<DynValue> bound_values(std::span<const Value> params) {
  std::vector<DynValue> values;
  values.reserve(params.size());
  for (const Value& value : params) values.emplace_back(value);
  return values;
}

// Shared by the integer and the text queries. It lets errors pass through, because the two callers
// word their failures differently.
template <class Value>
std::vector<SqlRow> run(const MasterDbContext& handle, std::string_view sql,
                        std::span<const Value> params) {
  data::Statement statement = handle.conn.prepare_single(sql);
  // Must come before bind, so that a wrong count is reported with the wording above.
  check_parameter_count(statement, params.size());
  statement.bind(bound_values(params));
  return rows_of(statement);
}

}  // namespace

Outcome<MasterDbContext> master_mdb_open(const Path& mdb_path, const Path& server_dir,
                                         const Path& engine_dir) {
  try {
    return MasterDbContext{server_dir, engine_dir,
                           data::Database(mdb_path, data::Database::Mode::ReadOnly)};
  } catch (const Error& error) {
    return Failure{fmt::format("{}: {}", mdb_path.string(), error.message())};
  }
}

i64 sql_value_to_i64(const SqlCell& cell) {
  if (const i64* integer = std::get_if<i64>(&cell)) return *integer;
  if (const double* real = std::get_if<double>(&cell)) return saturating_int(*real);
  if (const std::string* text = std::get_if<std::string>(&cell)) {
    // " 42 " reads as 42, while "4.5" and "12a" are no plain integers and read as 0.
    return parse_plain_int(str_trim(*text)).value_or(0);
  }
  return 0;
}

std::string sql_value_to_text(const SqlCell& cell) {
  if (const i64* integer = std::get_if<i64>(&cell)) return std::to_string(*integer);
  if (const double* real = std::get_if<double>(&cell)) return py_float_repr(*real);
  if (const std::string* text = std::get_if<std::string>(&cell)) return *text;
  // Blobs are answered here so that null is the only case left for "None" below.
  if (std::holds_alternative<SqlBlob>(cell)) return "";
  return "None";
}

Outcome<std::vector<SqlRow>> mdb_query_rows(const MasterDbContext& handle, std::string_view sql,
                                            std::span<const i64> params) {
  try {
    return run(handle, sql, params);
  } catch (const Error& error) {
    return Failure{fmt::format("{}: {}", sql, error.message())};
  }
}

// Converts cell by cell, so each row keeps its width. A 0 in the result may be a real zero or a
// cell that was no integer; callers that must tell them apart need the row query.
Outcome<std::vector<IntRow>> mdb_query_int_rows(const MasterDbContext& handle, std::string_view sql,
                                                std::span<const i64> params) {
  auto rows = mdb_query_rows(handle, sql, params);
  // The failure already starts with the statement, so it is passed on without adding it again.
  if (!rows) return rows.failure();
  std::vector<IntRow> result;
  result.reserve(rows->size());
  for (const SqlRow& row : *rows) {
    IntRow& ints = result.emplace_back();
    ints.reserve(row.size());
    for (const SqlCell& cell : row) ints.push_back(sql_value_to_i64(cell));
  }
  return result;
}

// Fetches and converts the full result and then takes one cell, so a query with many rows costs as
// much here as in mdb_query_int_rows.
Outcome<i64> mdb_query_scalar(const MasterDbContext& handle, std::string_view sql,
                              std::span<const i64> params) {
  auto rows = mdb_query_int_rows(handle, sql, params);
  if (!rows) return rows.failure();
  // Both checks are needed before front() may be called twice. A missing row therefore looks the
  // same as a stored 0.
  if (rows->empty() || rows->front().empty()) return i64{0};
  return rows->front().front();
}

Outcome<std::vector<SqlRow>> mdb_query_text_rows(const MasterDbContext& handle,
                                                 std::string_view sql,
                                                 std::span<const std::string> params) {
  try {
    return run(handle, sql, params);
  } catch (const Error& error) {
    return Failure{error.message()};
  }
}

}  // namespace velmor::engines
