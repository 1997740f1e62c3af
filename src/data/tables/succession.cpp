/*
 * Builds the lookup tables for comparing characters from three documents. The two relation
 * documents are first read into plain pairs, and the tables are filled only once both have been
 * read in full. The saddle ids are handled apart, so either side can fail without emptying the
 * other.
 */
#include "data/tables/succession.h"

#include <utility>
#include <vector>

#include "core/value/value.h"

namespace velmor::data {
namespace {

// The two named integers of every row; nothing unless the document is a list of such rows.
std::optional<std::vector<std::pair<i64, i64>>> integer_pairs(const DynValue& document,
                                                              std::string_view first_key,
                                                              std::string_view second_key) {
  if (!document.is_array()) return std::nullopt;
  std::vector<std::pair<i64, i64>> pairs;
  for (const DynValue& row : document.items()) {
    const auto first = try_int(row[first_key]);
    const auto second = try_int(row[second_key]);
    // One unreadable row rejects the whole document, so the caller never sees a partial list.
    if (!first || !second) return std::nullopt;
    pairs.emplace_back(*first, *second);
  }
  return pairs;
}

}  // namespace

std::set<i64> saddle_id_set(const DynValue& ids) {
  std::set<i64> saddles;
  // Repeated ids merge in the set. A failed conversion throws out of the function.
  for (const DynValue& id : py_items(ids)) saddles.insert(py_int(id));
  return saddles;
}

SuccessionRelations succession_relations_build(const DynValue& members, const DynValue& relations,
                                               const DynValue& saddle_ids) {
  SuccessionRelations tables;
  const auto memberships = integer_pairs(members, "chara_id", "relation_type");
  const auto points = integer_pairs(relations, "relation_type", "relation_point");
  if (memberships && points) {
    for (const auto& [chara, type] : *memberships) {
      tables.relation_types_by_chara[chara].insert(type);
    }
    // If a relation type occurs twice, its later points replace the earlier ones.
    for (const auto& [type, point] : *points) tables.relation_points[type] = point;
  }
  // The assignment happens only after the whole set is built, so a bad id leaves the member empty.
  attempt([&] { tables.g1_saddle_ids = saddle_id_set(saddle_ids); });
  return tables;
}

}  // namespace velmor::data
