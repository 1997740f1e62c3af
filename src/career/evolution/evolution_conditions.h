// How far a trainee has come towards each of her skill evolutions, and how likely she is to get
// there before the career ends. Nothing here fails.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "career/evolution/evolution_candidate.h"
#include "career/evolution/evolution_catalogue.h"
#include "career/evolution/race_source.h"

namespace velmor::career {

// The game's own count for one condition.
struct UpgradeProgress {
  i64 current = 0;
  i64 total = 0;

  bool met() const { return current >= total; }
};

// By condition id.
std::map<i64, UpgradeProgress> upgrade_progress_map(const DynValue& chara_info);

// The skills that the trainee has learned and not lost.
std::set<i64> active_skill_ids(const DynValue& chara_info);

// Whether a condition of this type asks for named races.
bool is_race_condition(std::string_view type);

// The evolutions that are still open to the trainee, by the gain to be expected of them.
std::vector<EvolutionCandidate> evolution_conditions_eval(const EvolutionCatalogue& catalogue,
                                                          const DynValue& chara_info,
                                                          const RaceSource& races);

}  // namespace velmor::career
