// Whether one condition of a skill evolution is met by a simulated career: its typed rule
// evaluated against the state's stats, fans, skills, conditions and races, falling back to the
// game's own progress counts where the rule cannot be evaluated.
#pragma once

#include <functional>
#include <optional>

#include "career/evolution/evolution_rules.h"
#include "engines/gm_world/gm_world_model.h"
#include "engines/sim_data/race_facts.h"
#include "engines/simulator/sim_state.h"

namespace velmor::engines {

// What a rule is evaluated against.
struct EvolutionContext {
  const SimState& state;
  const SkillBook& book;
  const RaceTables& races;
  const RaceTrackRows& tracks;
  i32 assumed_skill = -1;       // the base skill of the condition's evolution, in the book
  bool assume_learned = false;  // it is not learned yet, and counts as if it were
};

bool evolution_condition_ready(const GmWorldModel& world, const SkillBook& book,
                               const SimState& state, i64 condition_id);
// The form the skill book's offer list takes; false for every id without a skill book.
std::function<bool(i64)> evolution_condition_check(const GmWorldModel& world,
                                                   const SimState& state);

// The count at which a rule is met; 1 for a rule that cannot be evaluated.
i64 evolution_rule_target(const career::ConditionRule& rule);
// None when the rule cannot be evaluated.
std::optional<i64> evolution_rule_progress(const career::ConditionRule& rule,
                                           const EvolutionContext& context);
bool race_filter_match(const career::RaceFilter& filter, i64 turn, const RaceFacts& facts,
                       i64 running_style);
bool skills_owned_any(const EvolutionContext& context, const std::vector<i64>& skill_ids);
i64 skill_kind_count(const EvolutionContext& context, u32 kind_mask);

}  // namespace velmor::engines
