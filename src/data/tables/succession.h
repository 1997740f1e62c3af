// What makes two characters compatible as parent and child.
#pragma once

#include <set>
#include <unordered_map>

#include "core/value/dyn_value.h"

namespace velmor::data {

// The first two tables are filled together or not at all.
struct SuccessionRelations {
  std::unordered_map<i64, std::set<i64>> relation_types_by_chara;
  std::unordered_map<i64, i64> relation_points;  // by relation type
  std::set<i64> g1_saddle_ids;

  bool ready() const { return !relation_types_by_chara.empty() && !relation_points.empty(); }
};

// The "ids" of the G1 saddle file. Throws when they are not all integers.
std::set<i64> saddle_id_set(const DynValue& ids);

// Null stands for a missing document. One bad row empties both relation tables; one bad id empties
// the saddle set.
SuccessionRelations succession_relations_build(const DynValue& members, const DynValue& relations,
                                               const DynValue& saddle_ids);

}  // namespace velmor::data
