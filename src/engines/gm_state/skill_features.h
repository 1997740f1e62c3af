// The skill side of one Grand Masters turn as a fixed record: what the trainee owns and holds
// hints for, the three candidate purchases of the Skill screen, what the skill points could buy,
// her rating, the readiness of her skill evolutions, and whether a purchase is open and due.
#pragma once

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "engines/simulator/sim_state.h"
#include "engines/simulator/skill_options.h"

namespace velmor::engines {

struct GmFeatureCache;

// The skill ids to buy (missing lower tiers first), cost, rating value, rarity weight, the
// velocity skills it adds and the price after one more hint.
using GmSkillPlan = SkillChainPlan;

// The skill situation at the last skill review; recorded 2 means none.
struct SkillPointSummary {
  i64 hint_total = 0;
  i64 owned_fingerprint = 0;
  i64 skill_points = 0;
  u8 recorded = 2;
};

struct GmSkillFeatures {
  std::vector<i64> owned_skill_ids;             // ascending
  std::vector<std::pair<i64, u8>> hint_levels;  // (slot, level), nonzero levels in slot order
  std::optional<GmSkillPlan> plan_top;          // "Skill: buy speed"
  std::optional<GmSkillPlan> plan_ratio;        // "Skill: buy race"
  std::optional<GmSkillPlan> plan_bundle;       // "Skill: buy frozen"
  i64 skill_points = 0;
  i64 value_bound = 0;
  i64 cheapest_cost = 0;
  i64 offer_count = 0;
  i64 affordable_count = 0;
  i64 ranking_cost = 0;
  i64 bundle_cost = 0;
  i64 bundle_value = 0;
  i64 unique_level = 0;
  i64 ready_evolutions = 0;
  i64 evolution_readiness = 0;  // per mille
  i64 rating = 0;
  std::array<u8, 4> option_open{1, 0, 0, 0};  // the Skill-phase mask of actions 19 to 22
  u8 review_due = 0;
  u8 skills_changed = 0;
  u8 race_turn = 0;
  u8 review_turn = 0;
};

GmSkillFeatures gm_skill_features(const SimWorld& world, const SimState& state,
                                  const std::optional<SkillPointSummary>& summary,
                                  GmFeatureCache& cache);

// The fingerprint of the owned skills: the sum of (row + 1) over the owned rows.
i64 owned_skill_fingerprint(const SimSkills& skills);

}  // namespace velmor::engines
