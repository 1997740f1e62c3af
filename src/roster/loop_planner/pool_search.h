// "Suggest": the loop of three to five owned characters whose careers, as the loop keeps running,
// match their parents and grandparents best: first the best weakest career, then the most G1 races
// that every member can run, then the best total affinity.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "roster/loop_planner/career_affinity.h"
#include "roster/loop_planner/chara_groups.h"
#include "roster/loop_planner/voz_names.h"
#include "roster/looping/loop_cast.h"

namespace velmor::roster {

struct PoolCandidate {
  i64 chara = 0;
  AptitudeGrades grades{};
};

struct G1RaceEntry {
  i64 race_id = 0;
  i64 ground = 0;    // 2 is dirt, anything else turf
  i64 distance = 0;  // metres
};

struct PoolSearchContext {
  const RelationTables& relations;
  std::vector<PoolCandidate> candidates;  // ascending chara id
  std::vector<G1RaceEntry> g1_races;
  CastStyle style = CastStyle::Pace;
  i64 min_style_grade = kGradeB;  // 1 when the cast allows grades below B
  std::string& note;              // how thoroughly it searched; replaced at size 5 or while empty
  const VozNames& names;
  bool g1_known = false;  // whether "shared_g1" is a number
};

// {"members", "charas", "weakest", "symbol", "shared_g1"}, or nothing when no loop can form.
// The same inputs give the same loop and note.
std::optional<DynValue> pool_search(PoolSearchContext& context, u64 size);

// The characters with aptitudes, as candidates.
std::vector<PoolCandidate> pool_candidates(const std::map<i64, CharaGroup>& groups);

}  // namespace velmor::roster
