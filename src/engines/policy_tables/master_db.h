// The master-data handle of a table build: master.mdb opened read-only, with the two data folders
// that the builders read files from, and the query helpers every section builder uses. A failure
// is the text "<sql>: <error>"; a cell that does not read as an integer reads as 0.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "data/sqlite/database.h"
#include "engines/common/outcome.h"
#include "platform/files.h"
#include "platform/types.h"

namespace velmor::engines {

// One handle per build, used by one thread at a time (the connection has no mutex of its own).
struct MasterDbContext {
  Path server_dir;  // data\events and data\training_ref below it
  Path engine_dir;  // models.refpack and race_req.json
  data::Database conn;
};
// The engine's own name for the same handle.
using MasterDb = MasterDbContext;

// "<path>: <error>" when the file cannot be opened for reading; nothing is created.
Outcome<MasterDbContext> master_mdb_open(const Path& mdb_path, const Path& server_dir,
                                         const Path& engine_dir);

struct SqlBlob {
  std::string bytes;
  bool operator==(const SqlBlob&) const = default;
};
// A cell as the database reports it: null, integer, real, text or blob.
using SqlCell = std::variant<std::monostate, i64, double, std::string, SqlBlob>;
using SqlRow = std::vector<SqlCell>;
using IntRow = std::vector<i64>;

// Integers unchanged; reals cut toward zero and saturated (NaN 0); a text trimmed of white space
// and read as an optional sign and ASCII digits (anything else 0); null and blob 0.
i64 sql_value_to_i64(const SqlCell& cell);
// The decimal text of an integer, a real as the script language prints it, a text as it is,
// "None" for null and the empty text for a blob.
std::string sql_value_to_text(const SqlCell& cell);

// Exactly one statement, its integer parameters bound in order.
Outcome<std::vector<SqlRow>> mdb_query_rows(const MasterDbContext& handle, std::string_view sql,
                                            std::span<const i64> params = {});
Outcome<std::vector<IntRow>> mdb_query_int_rows(const MasterDbContext& handle, std::string_view sql,
                                                std::span<const i64> params = {});
// The first column of the first row, 0 without one.
Outcome<i64> mdb_query_scalar(const MasterDbContext& handle, std::string_view sql,
                              std::span<const i64> params = {});

// A statement with text parameters. Its failure is the binding's description alone, without the
// statement: the callers that want "<sql>: " put it in front themselves.
Outcome<std::vector<SqlRow>> mdb_query_text_rows(const MasterDbContext& handle,
                                                 std::string_view sql,
                                                 std::span<const std::string> params);

}  // namespace velmor::engines
