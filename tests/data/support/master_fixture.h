// Small master databases, written by the SQLite library from SQL.
#pragma once

#include <string>

#include "data/mdb/master_tables.h"
#include "support/support.h"

namespace velmor::data {

// Runs the SQL on a database at `path`, which is made with its folders when missing.
Path make_database(const Path& path, const std::string& sql);

// SQL for a table without column types: table_sql("race(id, grade)", "(1, 100), (2, 200)").
std::string table_sql(const std::string& definition, const std::string& rows);
// SQL for text_data from rows of (category, index, text).
std::string texts_sql(const std::string& rows);

MasterTables master_of(const std::string& sql);

// Where the game keeps master.mdb under a Steam library.
Path master_mdb_under(const Path& library);

}  // namespace velmor::data
