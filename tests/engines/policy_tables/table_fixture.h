// Small master databases for the table builders, and the practice game's own.
#pragma once

#include <string>

#include "data/support/master_fixture.h"
#include "engines/policy_tables/career_tables.h"
#include "engines/policy_tables/master_db.h"
#include "support/support.h"

namespace velmor::engines {

struct TableDatabase {
  explicit TableDatabase(const std::string& sql);

  TempFolder folder;
  MasterDbContext handle;
};

// master.mdb of the practice world of that seed, with an empty events folder.
struct PracticeTables {
  explicit PracticeTables(u64 seed = 7);

  TempFolder folder;
  MasterDbContext handle;
};

// The array's values as integers, or the name when it is missing or no integer array.
Ints ints_of(const PackArrays& arrays, const std::string& name);
std::vector<u64> shape_of(const PackArrays& arrays, const std::string& name);

}  // namespace velmor::engines
