/*
 * Makes small databases for tests: table_sql and texts_sql compose SQL, make_database runs it on a
 * file, and master_of reads the result back through SqliteFile.
 */
#include "data/support/master_fixture.h"

#include "data/mdb/sqlite_file.h"
#include "data/sqlite/database.h"

namespace velmor::data {

Path make_database(const Path& path, const std::string& sql) {
  platform::create_folders(path.parent_path());
  // Not waiting for the disk makes this faster; a throwaway file need not survive a power cut.
  Database(path, Database::Mode::Create).execute("PRAGMA synchronous = OFF;" + sql);
  return path;
}

std::string table_sql(const std::string& definition, const std::string& rows) {
  // The definition also serves as the INSERT's column list, so it cannot carry column types.
  return fmt::format("CREATE TABLE {}; INSERT INTO {} VALUES {};", definition, definition, rows);
}

std::string texts_sql(const std::string& rows) {
  // The id column is added after the insert, so callers give three values per row.
  return table_sql(R"(text_data(category, "index", text))", rows) +
         "ALTER TABLE text_data ADD COLUMN id; UPDATE text_data SET id = category;";
}

MasterTables master_of(const std::string& sql) {
  const TempFolder folder;
  return master_tables_read(SqliteFile::open(make_database(folder / "master.mdb", sql)));
}

Path master_mdb_under(const Path& library) {
  return library / "steamapps/common/UmamusumePrettyDerby/UmamusumePrettyDerby_Data" /
         "Persistent/master/master.mdb";
}

}  // namespace velmor::data
