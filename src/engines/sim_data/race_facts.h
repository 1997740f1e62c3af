// The facts of one race programme that the evolution conditions test: its race, grade, distance,
// ground and track.
#pragma once

#include <optional>

#include "engines/sim_data/race_tables.h"
#include "engines/sim_data/race_track_index.h"

namespace velmor::engines {

struct RaceFacts {
  i64 race_id = 0;
  i64 grade = 0;
  i64 distance = 0;
  i64 ground = 0;
  i64 race_track_id = 0;  // 0 when the race has no track
  i64 track_group = 0;
  bool operator==(const RaceFacts&) const = default;
};

std::optional<RaceFacts> race_facts(const RaceTables& tables, i64 program_id,
                                    const RaceTrackRows& tracks);

}  // namespace velmor::engines
