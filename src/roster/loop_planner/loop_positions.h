// The arithmetic of a loop: career s of a loop of k members trains member s mod k in generation
// s div k, bred from the veterans of careers s-1 and s-2, whose parents came from the careers
// before those. From it follow the veterans that a running loop still needs.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "roster/loop_planner/career_affinity.h"

namespace velmor::roster {

struct LoopPosition {
  u64 member = 0;
  u64 generation = 0;
};

// The forebears in the order of CareerTree's slots; absent before the loop made them.
struct CareerPositions {
  std::array<std::optional<LoopPosition>, kTreeSlots> forebears;
  LoopPosition trainee;
};

// `members` is at least 1.
CareerPositions loop_career_positions(u64 members, u64 career);

// The family tree of a planned career by characters alone: each position stands for the member
// at its index.
CareerTree loop_career_tree(const std::vector<i64>& members, const CareerPositions& positions);

// Per member slot, the veteran ids her careers produced, oldest first; below 1 for none kept.
using RecordLists = std::vector<std::vector<i64>>;

// Each member's newest `keep` veterans and the parents and grandparents of the next careers,
// ascending.
std::vector<i64> loop_kept_veterans(const RecordLists& lists, u64 first_career, u64 keep);

// The saved keep list, with the fixed veteran added when she is set.
std::vector<i64> keep_ids_with_ace(bool ace_set, i64 ace_id, const std::vector<i64>& keep_ids);

}  // namespace velmor::roster
