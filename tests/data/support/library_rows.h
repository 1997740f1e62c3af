// The rows of a table as the SQLite library reads them: the yardstick for our own reader.
#pragma once

#include <string_view>

#include "data/mdb/sqlite_table.h"
#include "platform/files.h"

namespace velmor::data {

// Calls the library directly, so that a benchmark charges it for nothing of ours.
SqliteTable library_rows(const Path& database, std::string_view table);

}  // namespace velmor::data
