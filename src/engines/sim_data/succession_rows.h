// What the simulator inherits from: one row per succession chara (the two parents, each followed
// by her two parents), summarised from the charas' factor ids, and the small helpers around
// succession that the world model and the state builder share.
#pragma once

#include <array>
#include <unordered_map>
#include <vector>

#include "core/value/dyn_value.h"
#include "platform/types.h"

namespace velmor::engines {

struct FactorEffect {
  i64 target_type = 0;
  i64 value_1 = 0;
  bool operator==(const FactorEffect&) const = default;
};

struct SuccessionFactor {
  i64 factor_type = 0;
  i64 rarity = 0;
  std::vector<FactorEffect> effects;
  bool operator==(const SuccessionFactor&) const = default;
};

using FactorTable = std::unordered_map<i64, SuccessionFactor>;

struct SkillFactor {
  i64 factor_type = 0;
  i64 stars = 0;
  i64 skill_id = 0;
  bool operator==(const SkillFactor&) const = default;
};

// Aptitudes 0-3 are the distances short to long, 4 turf, 5 dirt, 6-9 the running styles.
struct SuccessionRow {
  bool has_stat_factor = false;
  i64 stat_factor_stat = 0;
  i64 stat_factor_stars = 0;
  bool has_second_factor = false;
  std::array<i64, 2> second_factor_stats{};
  i64 second_factor_stars = 0;
  bool has_aptitude_factor = false;
  i64 aptitude_factor = 0;
  i64 aptitude_factor_stars = 0;
  bool has_bonus = false;
  i64 bonus = 0;
  std::vector<SkillFactor> skill_factors;
  std::vector<i64> extra_ids;
  bool is_parent = false;

  bool operator==(const SuccessionRow&) const = default;
};

// A lineage of the world model is the same summary.
using LineageMember = SuccessionRow;

// One row for each of the first six factor-id lists, in position order.
std::vector<SuccessionRow> succession_rows_build(const FactorTable& factors,
                                                 const std::vector<std::vector<i64>>& members);

// The integers of a JSON list that fit 64 signed bits, in order.
std::vector<i64> json_int_values(const DynValue& list);
// The "factor_id" of each object of a list that has one.
std::vector<i64> factor_ids_of(const DynValue& list);

struct RelationTables {
  std::unordered_map<i64, i64> relation_points;               // relation type -> points
  std::unordered_map<i64, std::vector<i64>> chara_relations;  // chara -> ascending types
};
// The points of the relation types that every chara of the list shares with the first.
i64 relation_affinity(const RelationTables& tables, const std::vector<i64>& chara_ids);
// 3 for each distinct id of the first list found in the second (sorted) and in the third.
i64 shared_id_points(const std::vector<i64>& first, const std::vector<i64>& second_sorted,
                     const std::vector<i64>& third);

}  // namespace velmor::engines
