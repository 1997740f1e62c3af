/*
 * Copies one programme's facts from its table row and adds the track when the race is listed; an
 * unknown programme id gives nullopt.
 */
#include "engines/sim_data/race_facts.h"

namespace velmor::engines {
namespace {

// Programmes of this permission are held outside the career calendar.
constexpr i64 kOffCalendarPermission = 5;

}  // namespace

std::optional<RaceFacts> race_facts(const RaceTables& tables, i64 program_id,
                                    const RaceTrackRows& tracks) {
  const ProgramRow* row = race_table_row(tables, program_id);
  if (row == nullptr) return std::nullopt;
  // Until a track row replaces them, the track is 0 and the group 1, or 0 for permission 5.
  RaceFacts facts{row->race_id, row->grade, row->distance,
                  row->ground,  0,          row->perm != kOffCalendarPermission ? 1 : 0};
  if (auto at = tracks.race_track_by_id.find(row->race_id); at != tracks.race_track_by_id.end()) {
    facts.race_track_id = at->second.first;
    facts.track_group = at->second.second;
  }
  return facts;
}

}  // namespace velmor::engines
