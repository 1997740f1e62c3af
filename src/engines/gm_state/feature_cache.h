// The memo that the feature operations share while the states of one decision are described, so
// that a turn's race estimates, bracket race lists and skill analyses are computed once for the
// many states the decision looks at. One decision owns it; nothing else ever sees it.
#pragma once

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "engines/gm_race/race_model.h"
#include "engines/gm_state/race_estimate.h"
#include "engines/gm_state/skill_features.h"

namespace velmor::engines {

struct GmWorldModel;

struct RaceEstimateEntry {
  RaceEntrant entrant{};
  i64 turn = 0;
  i64 grade = 0;
  i64 distance = 0;
  i64 runners = 0;
  i64 reruns = 0;
  RaceKind kind = RaceKind::goal;
  i64 kind_argument = 0;
  u8 slot_marker = 0;  // made by the race-slot rating
  u8 dirt = 0;
  u8 rerun_permitted = 0;
  RaceEstimate answer;
  double top_three = 0;  // the race-slot rating's second figure
};

struct BracketRaceList {
  i64 bracket_end = 0;
  std::array<i64, 10> aptitudes{};
  std::vector<std::pair<i64, i64>> history;  // (turn, race id)
  std::array<i64, 3> year_values{};
  std::vector<i64> race_ids;
};

// The key of a skill computation: the skill part of the state and what prices and rates it.
struct SkillSituation {
  SimSkills skills;
  i64 skill_points = 0;
  std::array<i64, 5> stats{};
  bool discount = false;
  bool operator==(const SkillSituation&) const = default;
};
struct SkillResultEntry {
  SkillSituation key;
  std::vector<std::pair<i64, u8>> evolution_checks;  // (condition id, ready), sorted
  GmSkillFeatures result;
};

struct GmFeatureCounters {
  u64 race_hits = 0;
  u64 race_misses = 0;
  u64 skill_hits = 0;
  u64 skill_misses = 0;
  u64 skill_rechecked = 0;
};

// More race entries than this and a new turn empties the list.
inline constexpr std::size_t kGmRaceCacheLimit = 256;

struct GmFeatureCache {
  std::vector<RaceEstimateEntry> races;
  std::optional<BracketRaceList> year_end;
  std::optional<BracketRaceList> finale;
  std::optional<SkillResultEntry> last_skills;
  const GmWorldModel* world = nullptr;
  i64 turn = 0;
  GmFeatureCounters counters;
};

// A new cache bound to the world model and the turn.
GmFeatureCache gm_feature_cache_for(const GmWorldModel* world, i64 turn);
// Another world drops every entry; another turn, or a race list past its limit, empties the race
// list. The counters stay.
void gm_feature_cache_rebind(GmFeatureCache& cache, const GmWorldModel* world, i64 turn);

}  // namespace velmor::engines
