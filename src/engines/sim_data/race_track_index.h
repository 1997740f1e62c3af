// The race tracks of this game's races, and the skill kinds of the evolution catalogue by the
// skills of a book: what the evolution conditions on tracks and skill counts look up.
#pragma once

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "career/evolution/evolution_rules.h"
#include "engines/common/outcome.h"
#include "engines/policy_tables/master_db.h"
#include "platform/types.h"

namespace velmor::engines {

struct RaceTrackIndex {
  std::vector<u32> kind_masks;                                    // one per skill handed in
  std::unordered_map<i64, std::pair<i64, i64>> race_track_by_id;  // race -> (track, group)
};
using RaceTrackRows = RaceTrackIndex;

// The evolution catalogue that ships with the program, as typed rules with their indexes; the
// text that says why it does not read.
Outcome<career::EvolutionRules> evolution_catalogue_parse();
// The same, read once; one that does not read stops the program, since it is part of it.
const career::EvolutionRules& evolution_catalogue();

// The race tracks and race groups of this game's races, as the track conditions look them up.
// clang-format off
inline constexpr std::string_view kRaceTrackQuery =
    "SELECT r.id, c.race_track_id, r.`group` FROM race r JOIN race_course_set c ON c.id = r.course_set";
// clang-format on

// Never fails: a failed query leaves the race map empty, an unlisted skill has mask 0.
RaceTrackIndex race_track_rows(const MasterDb& db, const std::optional<std::vector<i64>>& skills);

}  // namespace velmor::engines
