// The tables that ship with Velmor (assets/data): what players know about the game beyond its
// master database. They are derived from the world, so the two always agree.
#pragma once

#include <map>
#include <string>

#include "practice/world/world.h"

namespace velmor::practice {

// A path below the data folder, and the content of that file.
using ShippedTables = std::map<std::string, std::string>;

ShippedTables shipped_tables(const World& world);

}  // namespace velmor::practice
