/*
 * Chooses which races of a turn's special-race group the trainee may run. special_race_programs
 * counts her earlier races by distance band and ground, then asks group_programs_matching for the
 * favoured pair, next for that band on either ground, and last special_race_by_aptitude, which
 * also serves when nothing was counted. The rows are read in table order, so the returned ids keep
 * it.
 */
#include "engines/simulator/special_races.h"

#include <algorithm>

#include "engines/simulator/race_outcomes.h"

namespace velmor::engines {
namespace {

constexpr i64 kDirt = 2;
constexpr i64 kGoodAptitude = 6;  // above it: A or S

// Upper bounds are inclusive: 1400 is band 0, 1401 band 1, 2400 band 2 and 2401 band 3.
i64 band_of(i64 distance) {
  if (distance <= 1400) return 0;
  if (distance <= 1800) return 1;
  if (distance <= 2400) return 2;
  return 3;
}

i64 band_aptitude(const SimSnapshot& s, i64 band) {
  switch (band) {
    case 0: return s.proper_distance_short;
    case 1: return s.proper_distance_mile;
    case 2: return s.proper_distance_middle;
    default: return s.proper_distance_long;
  }
}

// Ties go to band 0, then band 1, but band 3 beats band 2: {1, 0, 2, 2} gives 3 and {2, 0, 2, 2}
// gives 0.
i64 dominant_band(const std::array<i64, 4>& counts) {
  const i64 most = *std::max_element(counts.begin(), counts.end());
  if (counts[0] == most) return 0;
  if (counts[1] == most) return 1;
  if (counts[3] >= std::max({counts[0], counts[1], counts[2]})) return 3;
  return 2;
}

}  // namespace

std::vector<i64> group_programs_matching(const RaceTables& tables, i64 race_group, i64 band,
                                         i64 ground) {
  std::vector<i64> ids;
  for (const ProgramRow& row : tables.programs) {
    if (row.race_group != race_group || band_of(row.distance) != band) continue;
    const bool dirt = row.ground == kDirt;
    if (ground == 2 || (ground == 1) == dirt) ids.push_back(row.id);
  }
  return ids;
}

std::vector<i64> special_race_by_aptitude(const RaceTables& tables, i64 race_group,
                                          const SimSnapshot& s) {
  struct Fit {
    i64 id;
    i64 distance;
    i64 ground;
  };
  std::vector<Fit> fits;
  for (const ProgramRow& row : tables.programs) {
    if (row.race_group != race_group) continue;
    fits.push_back({row.id, band_aptitude(s, band_of(row.distance)),
                    row.ground == kDirt ? s.proper_ground_dirt : s.proper_ground_turf});
  }
  std::vector<i64> ids;
  for (const Fit& f : fits) {
    if (f.distance > kGoodAptitude && f.ground > kGoodAptitude) ids.push_back(f.id);
  }
  if (!ids.empty() || fits.empty()) return ids;
  // No race has both aptitudes above the limit, so the weaker of the two decides and ties are
  // kept: (7, 5) scores 5 and (6, 6) scores 6, so the second wins.
  i64 best = 0;
  for (const Fit& f : fits) best = std::max(best, std::min(f.distance, f.ground));
  for (const Fit& f : fits) {
    if (std::min(f.distance, f.ground) == best) ids.push_back(f.id);
  }
  return ids;
}

std::vector<i64> special_race_programs(const RaceTables& tables, const SimState& state, i64 turn) {
  std::vector<i64> raced;
  for (const RaceRun& run : state.race_history) {
    // Races of the turn itself or later don't count as history.
    if (run.turn < turn) raced.push_back(run.program_id);
  }
  if (turn > 77) {
    for (const i64 id : state.goddess_race_results) {
      if (id > 0) raced.push_back(id);
    }
  }
  const auto special = std::find_if(tables.sprace.begin(), tables.sprace.end(),
                                    [&](const auto& row) { return row.second == turn; });
  if (special == tables.sprace.end()) return {};
  const i64 group = special->first;

  std::array<i64, 4> bands{};
  i64 dirt = 0;
  i64 turf = 0;
  for (const i64 id : raced) {
    const ProgramRow* row = race_table_row(tables, id);
    // A programme missing from the table has no distance or ground to count.
    if (row == nullptr) continue;
    bands[static_cast<std::size_t>(band_of(row->distance))] += 1;
    (row->ground == kDirt ? dirt : turf) += 1;
  }
  if (std::all_of(bands.begin(), bands.end(), [](i64 n) { return n == 0; })) {
    return special_race_by_aptitude(tables, group, state.snapshot);
  }
  const i64 band = dominant_band(bands);
  // Equal dirt and turf counts choose turf.
  std::vector<i64> ids = group_programs_matching(tables, group, band, dirt > turf ? 1 : 0);
  if (ids.empty()) ids = group_programs_matching(tables, group, band, 2);
  if (ids.empty()) ids = special_race_by_aptitude(tables, group, state.snapshot);
  return ids;
}

}  // namespace velmor::engines
