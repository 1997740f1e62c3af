// What the scorers know of a turn, apart from the option that they are scoring.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "career/scoring/stat_targets.h"
#include "career/state/career_calendar.h"
#include "career/state/scenario.h"
#include "career/state/stats.h"
#include "core/value/dyn_value.h"

namespace velmor::career {

struct PartnerBond {
  DynValue target_id;
  i64 bond = 0;
};

struct DeckSlot {
  DynValue position;
  std::string card_type;  // "Speed", "Friends" and so on; empty for a card that we don't know
};

struct TurnInputs {
  // The preset's scoring block. A setting is read where it is needed, so a malformed one fails
  // only the turns that depend on it.
  DynValue config;

  i64 turn = 0;
  CareerYear year = CareerYear::Junior;
  bool summer_camp = false;

  PerStat<i64> stats{};
  PerStat<i64> stat_caps{};  // at least 1
  i64 vital = 0;
  i64 max_vital = 0;
  i64 skill_point = 0;
  std::vector<PartnerBond> bonds;
  std::vector<DeckSlot> deck;

  TargetDistance target_distance = TargetDistance::Middle;
  std::vector<Stat> stat_priority;
  // Scaled to the year of the career. A user's own list may be shorter than five.
  std::vector<double> stat_targets;
  std::vector<double> auto_stat_targets;  // the same without the user's own list

  // The stats that have already had their one training past the buffer under the cap.
  std::vector<Stat> over_buffer_stats;

  i64 stat(Stat which) const { return stats[stat_index(which)]; }
  // The place of a stat in the priority order, from 0.
  std::optional<size_t> priority_of(Stat which) const;
};

TurnInputs scoring_v2_turn_config(const DynValue& chara_info, const DynValue& preset,
                                  const data::ScorerData& tables, ScenarioKind scenario);

// IndexError when the list of targets ends before that stat.
double target_of(const std::vector<double>& targets, Stat stat);

}  // namespace velmor::career
