/*
 * Builds the lookups for the evolution conditions from two sources: track rows queried from the
 * master database and skill masks from the embedded catalogue, which is parsed once and kept in a
 * static.
 */
#include "engines/sim_data/race_track_index.h"

#include <map>

#include "core/error.h"
#include "engines/sim_data/document_read.h"
#include "engines/sim_data/embedded_tables.h"

namespace velmor::engines {

Outcome<career::EvolutionRules> evolution_catalogue_parse() {
  auto document =
      document_parse(embedded_table("evolution_conditions.json"), "evolution_conditions.json: ");
  if (!document.ok()) return document.failure();
  career::EvolutionRulesResult read = career::evolution_rules_read(*document);
  if (!read.error.empty()) return Failure{std::move(read.error)};
  return std::move(read.rules);
}

const career::EvolutionRules& evolution_catalogue() {
  static const career::EvolutionRules catalogue = [] {
    auto parsed = evolution_catalogue_parse();
    if (!parsed.ok()) {
      throw runtime_error("the embedded evolution catalogue parses: " + parsed.error());
    }
    return std::move(parsed).value();
  }();
  return catalogue;
}

RaceTrackIndex race_track_rows(const MasterDb& db, const std::optional<std::vector<i64>>& skills) {
  RaceTrackIndex index;
  auto rows = mdb_query_int_rows(db, kRaceTrackQuery);
  if (rows.ok()) {
    for (const IntRow& row : *rows) {
      // Rows with fewer than three cells are skipped, and a race id that comes twice keeps its
      // last track and group.
      if (row.size() >= 3)
        index.race_track_by_id.insert_or_assign(row[0], std::make_pair(row[1], row[2]));
    }
  }
  const auto& masks = evolution_catalogue().skill_kind_masks;
  if (skills) {
    for (const i64 skill : *skills) {
      const auto at = masks.find(skill);
      // Pushing 0 for an unlisted skill keeps kind_masks aligned with skills, so position i in one
      // is position i in the other.
      index.kind_masks.push_back(at == masks.end() ? 0 : at->second);
    }
  }
  return index;
}

}  // namespace velmor::engines
