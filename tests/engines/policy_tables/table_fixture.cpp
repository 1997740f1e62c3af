/*
 * Builds the temporary master databases that the table tests open, either from SQL text or from a
 * seeded practice world, and reads named arrays back. Constructors and readers throw on failure,
 * so a broken fixture ends the test at once.
 */
#include "engines/policy_tables/table_fixture.h"

#include "core/files/files.h"
#include "practice/master/master_database.h"
#include "practice/world/world.h"

namespace velmor::engines {
namespace {

MasterDbContext opened(const Path& mdb, const Path& folder) {
  platform::create_folders(folder / "server" / "data" / "events");
  auto handle = master_mdb_open(mdb, folder / "server", folder / "engine");
  if (!handle) throw Error("TestError", handle.error());
  return std::move(handle).value();
}

}  // namespace

// The folder member is declared before the handle, so it exists when the file is made in it and
// outlives the handle on destruction.
TableDatabase::TableDatabase(const std::string& sql)
    : handle(opened(data::make_database(folder / "master.mdb", sql), folder.path())) {}

PracticeTables::PracticeTables(u64 seed)
    : handle([&] {
        const Path mdb = folder / "master.mdb";
        // The file has to be complete before it is opened on the next line.
        write_file_atomic(mdb, practice::master_database(practice::make_world(seed)));
        return opened(mdb, folder.path());
      }()) {}

Ints ints_of(const PackArrays& arrays, const std::string& name) {
  const auto values = pack_array_ints_by_name(arrays, name);
  if (!values) throw Error("TestError", name);
  return *values;
}

std::vector<u64> shape_of(const PackArrays& arrays, const std::string& name) {
  const auto shape = pack_array_shape_by_name(arrays, name);
  if (!shape) throw Error("TestError", name);
  return *shape;
}

}  // namespace velmor::engines
