// The frame of the readers in this folder. Each opens master.mdb for one call through the SQLite
// library, keeps nothing, logs nothing and answers a default in place of a failure.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/error.h"
#include "data/sqlite/database.h"

namespace velmor::data {

inline std::optional<Database> mdb_connect_readonly(const Path& path) {
  // The library takes the empty path for a new temporary database.
  if (path.empty()) return std::nullopt;
  return attempt([&] { return Database(path, Database::Mode::ReadOnly); });
}

// What `read_row` makes of each row: of all of them, or nothing when anything fails.
template <class ReadRow>
auto mdb_rows_collect(const Database& database, std::string_view sql,
                      std::span<const DynValue> parameters, ReadRow read_row) {
  return attempt([&] {
    std::vector<std::invoke_result_t<ReadRow, const Statement&>> rows;
    Statement statement = database.prepare(sql, parameters);
    while (statement.step()) rows.push_back(read_row(statement));
    return rows;
  });
}

}  // namespace velmor::data
