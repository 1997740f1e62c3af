// The simulator's world model as it is built from a practice world's master data, for the tests
// that compare what the practice game pays with what the simulator reckons.
#pragma once

#include "core/error.h"
#include "core/files/files.h"
#include "engines/gm_world/gm_world_model.h"
#include "engines/policy_tables/master_db.h"
#include "practice/master/master_database.h"
#include "practice/tables/engine_tables.h"
#include "practice/world/world.h"
#include "support/support.h"

namespace velmor::engines {

inline GmWorldModel world_model_of(const practice::World& world) {
  const TempFolder folder;
  write_file_atomic(folder / "master.mdb", practice::master_database(world));
  for (const auto& [name, content] : practice::engine_tables(world)) {
    write_file_atomic(folder / "engine" / name, content);
  }
  const auto db =
      master_mdb_open(folder / "master.mdb", folder / "engine/bundle_data/server", folder.path());
  if (!db) throw Error("TestError", db.error());
  auto built = gm_model_build(*db);
  if (!built) throw Error("TestError", built.error());
  return std::move(built).value();
}

}  // namespace velmor::engines
