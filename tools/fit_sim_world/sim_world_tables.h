// The simulator world's tables of the practice game, written into a folder (assets/sim/ as
// shipped).
#pragma once

#include <string>

#include "platform/files.h"
#include "platform/types.h"

namespace velmor::fit {

struct Options {
  Path out;
  u64 world_seed = 1;  // the practice game's default world
};

// Every table of the world; the text that says why not, empty when they were written.
std::string sim_world_tables_write(const Options& options);

}  // namespace velmor::fit
