/*
 * Pairs up eligible veterans of different characters, scores each pair for the loop's goal and
 * returns them best first. candidate_of collects affinity and target counts, GoalScorer turns them
 * into one number according to the goal, and ranks_before orders the result. When a fixed veteran
 * is given, only pairs with her are returned.
 */
#include "roster/loop_planner/pool_pair_candidates.h"

#include <algorithm>
#include <numeric>

#include "core/ranges.h"
#include "roster/loop_planner/next_career_figures.h"

namespace velmor::roster {
namespace {

// The ordered skills goal reads the targets' counts as the digits of a number in this base, so
// that the first target always outweighs the rest; beyond this many targets it would overflow.
constexpr i64 kDigitBase = 7;
// 7 to the power 22 is about 3.9e18 and fits a signed 64-bit number; one more digit could pass its
// limit of about 9.2e18.
constexpr size_t kMostDigits = 22;
constexpr u64 kFullFamily = 6;
// A stat spark counts its stars, weighted by the affinity of the list's side.
constexpr i64 kStatWeightBase = 100;

// At most 6, so the count stays a single digit in base 7.
u64 family_count(const std::pair<u64, u64>& hit) {
  return std::min(hit.first + hit.second, kFullFamily);
}

i64 best_stars(const std::vector<LoopSpark>& sparks, std::string_view key) {
  i64 best = 0;
  for (const LoopSpark& spark : sparks) {
    if (spark.key == key) best = std::max(best, spark.stars);
  }
  return best;
}

i64 stat_score(const LineageRecord& a, const LineageRecord& b, std::string_view key,
               const AffinitySides& sides) {
  // Must follow the slot order of `sides`, because each list is weighted by the entry with the
  // same index.
  const std::array<const std::vector<LoopSpark>*, kTreeSlots> lists{
      &a.sparks,          &b.sparks,          &a.parent_1_sparks,
      &a.parent_2_sparks, &b.parent_1_sparks, &b.parent_2_sparks};
  i64 score = 0;
  for (size_t index = 0; index < kTreeSlots; ++index) {
    // 3 stars on a side with affinity 20 give 3 * 120 = 360, more than 2 stars at 60, which give
    // 320.
    score += best_stars(*lists[index], key) * (kStatWeightBase + sides[index]);
  }
  return score;
}

struct GoalScorer {
  const LineageRecord& a;
  const LineageRecord& b;
  PoolPairCandidate& candidate;

  i64 operator()(const SkillsOrdered&) const {
    const size_t digits = std::min(candidate.hits.size(), kMostDigits);
    i64 score = 0;
    for (size_t index = 0; index < digits; ++index) {
      // Counts of 6 and 3 give 6 * 7 + 3 = 45 and beat 5 and 6, which give 41.
      score = score * kDigitBase + static_cast<i64>(family_count(candidate.hits[index]));
    }
    return score;
  }
  i64 operator()(const SkillsAll&) const {
    // Here 5 and 6 win with 11 over 6 and 3 with 9, because the order of targets carries no
    // weight.
    i64 score = 0;
    for (const auto& hit : candidate.hits) score += static_cast<i64>(family_count(hit));
    return score;
  }
  i64 operator()(const StatGoal& goal) const { return stat_score(a, b, goal.key, candidate.sides); }
  i64 operator()(const AffinityGoal&) const { return candidate.affinity; }
};

const std::vector<std::string>* skill_targets(const PoolGoal& goal) {
  if (const auto* ordered = std::get_if<SkillsOrdered>(&goal)) return &ordered->targets;
  if (const auto* all = std::get_if<SkillsAll>(&goal)) return &all->targets;
  return nullptr;
}

PoolPairCandidate candidate_of(const LineageRecord& a, const LineageRecord& b, i64 trainee_chara,
                               const RelationTables& relations, const PoolGoal& goal) {
  const CareerTree tree = next_career_tree(trainee_chara, a, b);
  PoolPairCandidate candidate{.first = a.id,
                              .second = b.id,
                              .affinity = career_affinity(relations, tree),
                              .sides = career_affinity_sides(relations, tree),
                              .self_grandparents = self_grandparent_slots(tree).size()};
  if (const auto* targets = skill_targets(goal)) {
    for (const SkillSides& sides : target_spark_sides(*targets, a, b)) {
      candidate.hits.emplace_back(sides.side_1, sides.side_2);
    }
  }
  // The scorer reads `hits`, `sides` and `affinity` from the candidate, so they must be filled in
  // before this.
  candidate.goal_score = std::visit(GoalScorer{a, b, candidate}, goal);
  return candidate;
}

// The ids come last, so pairs with equal figures still get a definite order.
bool ranks_before(const PoolPairCandidate& a, const PoolPairCandidate& b) {
  if (a.goal_score != b.goal_score) return a.goal_score > b.goal_score;
  if (a.affinity != b.affinity) return a.affinity > b.affinity;
  if (a.self_grandparents != b.self_grandparents) return a.self_grandparents < b.self_grandparents;
  const i64 sides_a = std::accumulate(a.sides.begin(), a.sides.end(), i64{0});
  const i64 sides_b = std::accumulate(b.sides.begin(), b.sides.end(), i64{0});
  if (sides_a != sides_b) return sides_a > sides_b;
  if (a.first != b.first) return a.first < b.first;
  return a.second < b.second;
}

}  // namespace

std::vector<PoolPairCandidate> pool_pair_candidates(const std::vector<LineageRecord>& veterans,
                                                    const RelationTables& relations,
                                                    const std::vector<i64>& members,
                                                    const LineageRecord* fixed, i64 trainee_chara,
                                                    const PoolGoal& goal, bool pool_only) {
  std::vector<const LineageRecord*> eligible;
  // She bypasses the filters below, `pool_only` included, so the pair test checks her character
  // again.
  if (fixed) eligible.push_back(fixed);
  for (const LineageRecord& veteran : veterans) {
    if (veteran.chara <= 0 || veteran.chara == trainee_chara) continue;
    // Drops her own entry in `veterans` as well as others of her character, as a pair needs two
    // different characters.
    if (fixed && veteran.chara == fixed->chara) continue;
    if (pool_only && !contains(members, veteran.chara)) continue;
    eligible.push_back(&veteran);
  }

  std::vector<PoolPairCandidate> candidates;
  for (size_t i = 0; i < eligible.size(); ++i) {
    // Starting at i + 1 makes each pair once, with the earlier entry as `first`.
    for (size_t j = i + 1; j < eligible.size(); ++j) {
      const LineageRecord& a = *eligible[i];
      const LineageRecord& b = *eligible[j];
      const bool pairs = a.chara > 0 && a.chara != trainee_chara && b.chara > 0 &&
                         b.chara != trainee_chara && b.chara != a.chara && a.id != b.id;
      if (pairs) candidates.push_back(candidate_of(a, b, trainee_chara, relations, goal));
    }
  }
  std::ranges::stable_sort(candidates, ranks_before);
  // She sits at index 0, so her pairs all have her as `first`; what goes is the pairs among the
  // others.
  if (fixed)
    std::erase_if(candidates, [&](const auto& candidate) { return candidate.first != fixed->id; });
  return candidates;
}

}  // namespace velmor::roster
