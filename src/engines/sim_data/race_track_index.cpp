#include "engines/sim_data/race_track_index.h"

#include <map>

#include "career/evolution/evolution_catalogue.h"
#include "core/json/json.h"
#include "engines/sim_data/embedded_tables.h"

namespace velmor::engines {
namespace {

// The kinds of skill an evolution condition may count, by their bit in a kind mask.
constexpr std::string_view kSkillKinds[] = {
    "velocity",   "acceleration", "navigation", "recovery", "passive",
    "style:1",    "style:2",      "style:3",    "style:4",  "distance:1",
    "distance:2", "distance:3",   "distance:4", "ground:1", "ground:2"};

const std::unordered_map<i64, u32>& skill_kind_masks() {
  static const std::unordered_map<i64, u32> masks = [] {
    const career::EvolutionCatalogue catalogue(
        json_loads_value(embedded_table("evolution_conditions.json")));
    std::unordered_map<i64, u32> out;
    for (const auto& [kind, skills] : catalogue.skill_kinds()) {
      for (std::size_t bit = 0; bit < std::size(kSkillKinds); ++bit) {
        if (kind != kSkillKinds[bit]) continue;
        for (const i64 skill : skills) out[skill] |= u32{1} << bit;
      }
    }
    return out;
  }();
  return masks;
}

}  // namespace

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
  const auto& masks = skill_kind_masks();
  if (skills) {
    for (const i64 skill : *skills) {
      const auto at = masks.find(skill);
      index.kind_masks.push_back(at == masks.end() ? 0 : at->second);
    }
  }
  return index;
}

}  // namespace velmor::engines
