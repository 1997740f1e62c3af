/*
 * Builds the inheritance data of the world model from the database and an embedded lineage
 * document. Factors are joined with their effects, relation types are gathered per character, and
 * the ids of one kind of win saddle are listed. The lineages come last because their rows are
 * computed from the finished factors. Everything is assembled in locals and handed to the world as
 * shared constant objects only once each step has succeeded.
 */
#include <algorithm>

#include "engines/gm_world/world_parts.h"
#include "engines/sim_data/document_read.h"
#include "engines/sim_data/embedded_tables.h"

namespace velmor::engines {
namespace {

// std::unique removes only neighbouring duplicates, so the sort has to come first.
void sort_unique(std::vector<i64>& list) {
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
}

Outcome<FactorTable> factor_table(const MasterDb& db) {
  auto effects = mdb_query_int_rows(db,
                                    "SELECT factor_group_id, target_type, value_1 FROM "
                                    "succession_factor_effect WHERE effect_id = 1");
  if (!effects.ok()) return effects.failure();
  // Effects are collected by group first, as several factors may refer to one group and each gets
  // its own copy of the list.
  std::unordered_map<i64, std::vector<FactorEffect>> by_group;
  for (const IntRow& row : *effects) {
    if (row.size() >= 3) by_group[row[0]].push_back({row[1], row[2]});
  }
  auto factors = mdb_query_int_rows(
      db, "SELECT factor_id, factor_group_id, rarity, factor_type FROM succession_factor");
  if (!factors.ok()) return factors.failure();
  FactorTable table;
  for (const IntRow& row : *factors) {
    if (row.size() < 4) continue;
    const auto group = by_group.find(row[1]);
    // The factor's type comes before its rarity here, the reverse of the query's column order. A
    // factor whose group has no effects is kept with an empty list, and a repeated id takes its
    // last row.
    table.insert_or_assign(
        row[0],
        SuccessionFactor{row[3], row[2],
                         group == by_group.end() ? std::vector<FactorEffect>{} : group->second});
  }
  return table;
}

Outcome<RelationTables> relation_tables(const MasterDb& db) {
  RelationTables tables;
  auto points =
      mdb_query_int_rows(db, "SELECT relation_type, relation_point FROM succession_relation");
  if (!points.ok()) return points.failure();
  for (const IntRow& row : *points) {
    if (row.size() >= 2) tables.relation_points[row[0]] = row[1];
  }
  auto members =
      mdb_query_int_rows(db, "SELECT relation_type, chara_id FROM succession_relation_member");
  if (!members.ok()) return members.failure();
  for (const IntRow& row : *members) {
    if (row.size() >= 2) tables.chara_relations[row[1]].push_back(row[0]);
  }
  // Done once after all rows are in. Each character's relation types are then ascending and free
  // of duplicates, whatever order the database returned.
  for (auto& [chara, types] : tables.chara_relations) sort_unique(types);
  return tables;
}

// The document nests three deep: lineages, their members, and each member's factor ids. An id that
// is not a whole number is left out, but the member itself stays, even if empty, so the positions
// of the others do not shift.
Outcome<Lineages> lineages_read(std::string_view text, const FactorTable& factors) {
  auto document = document_parse(text, "lineages_global.json: ");
  if (!document.ok()) return document.failure();
  const DynValue& lineages = (*document)["lineages"];
  if (!lineages.is_array()) return Failure{"lineages_global.json: no lineages"};
  Lineages out;
  for (const DynValue& lineage : lineages.items()) {
    std::vector<std::vector<i64>> members;
    for (const DynValue& member : lineage.items()) {
      std::vector<i64> ids;
      for (const DynValue& id : member.items()) {
        if (auto v = whole_number(id)) ids.push_back(*v);
      }
      members.push_back(std::move(ids));
    }
    out.push_back(std::make_shared<const Lineage>(succession_rows_build(factors, members)));
  }
  return out;
}

}  // namespace

Outcome<Done> succession_tables_build(const MasterDb& db, bool global_edition,
                                      GmWorldModel& world) {
  // Other editions get empty tables rather than null pointers, so readers can dereference both
  // without asking which edition is loaded. Neither the database nor the document is read in this
  // case.
  if (!global_edition) {
    world.succession = std::make_shared<const SuccessionTables>();
    world.lineages = std::make_shared<const Lineages>();
    return Done{};
  }
  SuccessionTables tables;
  auto factors = factor_table(db);
  if (!factors.ok()) return factors.failure();
  tables.factors = std::move(factors).value();
  auto relations = relation_tables(db);
  if (!relations.ok()) return relations.failure();
  tables.relations = std::move(relations).value();
  auto saddles =
      mdb_query_int_rows(db, "SELECT id FROM single_mode_wins_saddle WHERE win_saddle_type = 3");
  if (!saddles.ok()) return saddles.failure();
  for (const IntRow& row : *saddles) {
    if (!row.empty()) tables.g1_saddle_ids.push_back(row[0]);
  }
  sort_unique(tables.g1_saddle_ids);
  // Must run before the tables are moved below, because it reads their factors.
  auto lineages = lineages_read(embedded_table("lineages_global.json"), tables.factors);
  if (!lineages.ok()) return lineages.failure();
  // Nothing can return a failure from here on, so an earlier one leaves both of the world's
  // pointers as they were.
  world.succession = std::make_shared<const SuccessionTables>(std::move(tables));
  world.lineages = std::make_shared<const Lineages>(std::move(lineages).value());
  return Done{};
}

}  // namespace velmor::engines
