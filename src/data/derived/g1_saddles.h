// The G1 saddles of master.mdb with the ground and distance of each one's race, for the loop
// planner's count of the G1s that every member of a loop can run.
#pragma once

#include <vector>

#include "platform/files.h"

namespace velmor::data {

struct G1Saddle {
  i64 id = 0;
  i64 ground = 0;
  i64 distance = 0;  // metres
};

// By saddle id. Empty when master.mdb has no path yet or cannot be read.
std::vector<G1Saddle> g1_saddle_distances(const Path& master_mdb);

}  // namespace velmor::data
