// The pairs of own veterans that a Pool loop career may start with, scored by the loop's goal and
// their affinity, best first.
#pragma once

#include <variant>
#include <vector>

#include "roster/loop_planner/career_affinity.h"

namespace velmor::roster {

struct SkillsOrdered {
  std::vector<std::string> targets;  // an earlier target outweighs every later one
};
struct SkillsAll {
  std::vector<std::string> targets;
};
struct StatGoal {
  std::string key;  // "blue:speed"
};
struct AffinityGoal {};
using PoolGoal = std::variant<SkillsOrdered, SkillsAll, StatGoal, AffinityGoal>;

struct PoolPairCandidate {
  std::vector<std::pair<u64, u64>> hits;  // per target, for the skills goals
  i64 first = 0;
  i64 second = 0;
  i64 goal_score = 0;
  i64 affinity = 0;
  AffinitySides sides{};
  u64 self_grandparents = 0;
};

// With a fixed veteran, only her pairs, with her first.
std::vector<PoolPairCandidate> pool_pair_candidates(const std::vector<LineageRecord>& veterans,
                                                    const RelationTables& relations,
                                                    const std::vector<i64>& members,
                                                    const LineageRecord* fixed, i64 trainee_chara,
                                                    const PoolGoal& goal, bool pool_only);

}  // namespace velmor::roster
