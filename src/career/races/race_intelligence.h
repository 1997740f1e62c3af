// Reorders the scheduled races of a turn by what is known of them: a learned policy favours or
// avoids a race, and races that were often lost, or won only with clocks, move down.
#pragma once

#include <filesystem>
#include <map>
#include <vector>

#include "career/races/race_statistics.h"
#include "core/value/dyn_value.h"

namespace velmor::data {
struct RaceMap;
}

namespace velmor::career {

// The rates and penalties of one entry of the race statistics.
DynValue race_outcome_stats(const DynValue& entry);

// Those of a program, from the profile's own entry once that holds two races, with their "scope".
DynValue race_outcome_risk(const DynValue& statistics, i64 program_id, const DynValue& card,
                           const DynValue& name);

class RaceIntelligence {
 public:
  // The statistics and the policy are files of the runtime folder.
  explicit RaceIntelligence(const std::filesystem::path& runtime_folder);

  const RaceStatsStore& statistics() const { return statistics_; }

  // Loads the policy file when it has changed. A file that is gone or damaged changes nothing.
  void ai_race_policy_reload();

  // Best first; equal races keep their order. The settings "use_ai_race_rerank" and
  // "use_race_intelligence" switch on the policy and the statistics.
  std::vector<i64> race_rerank(const data::RaceMap& race_map, std::vector<i64> programs,
                               const DynValue& settings, const DynValue& chara_info);

  // Program id -> its race row with the "outcome_risk" that it was last ranked by.
  const std::map<i64, DynValue>& risk_annotations() const { return risk_annotations_; }

 private:
  std::map<i64, DynValue> assess_risks(const data::RaceMap& race_map,
                                       const std::vector<i64>& programs, const DynValue& settings,
                                       const DynValue& chara_info);
  double policy_adjustment(i64 program_id) const;

  RaceStatsStore statistics_;
  std::filesystem::path policy_file_;
  DynValue ai_race_policy_;
  double ai_race_policy_stamp_ = 0;
  std::map<i64, DynValue> risk_annotations_;
};

}  // namespace velmor::career
