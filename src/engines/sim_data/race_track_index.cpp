#include "engines/sim_data/race_track_index.h"

#include <map>

#include "core/error.h"
#include "core/json/json.h"
#include "engines/sim_data/embedded_tables.h"

namespace velmor::engines {

const career::EvolutionCatalogue& evolution_catalogue() {
  static const career::EvolutionCatalogue catalogue = [] {
    career::EvolutionCatalogue read(json_loads_value(embedded_table("evolution_conditions.json")));
    if (!read.rules_error().empty()) {
      throw runtime_error("the embedded evolution catalogue parses: " + read.rules_error());
    }
    return read;
  }();
  return catalogue;
}

RaceTrackIndex race_track_rows(const MasterDb& db, const std::optional<std::vector<i64>>& skills) {
  RaceTrackIndex index;
  auto rows = mdb_query_int_rows(db,
                                 "SELECT r.id, c.race_track_id, r.`group` FROM race r JOIN "
                                 "race_course_set c ON c.id = r.course_set");
  if (rows.ok()) {
    for (const IntRow& row : *rows) {
      if (row.size() >= 3)
        index.race_track_by_id.insert_or_assign(row[0], std::make_pair(row[1], row[2]));
    }
  }
  const auto& masks = evolution_catalogue().rules().skill_kind_masks;
  if (skills) {
    for (const i64 skill : *skills) {
      const auto at = masks.find(skill);
      index.kind_masks.push_back(at == masks.end() ? 0 : at->second);
    }
  }
  return index;
}

}  // namespace velmor::engines
