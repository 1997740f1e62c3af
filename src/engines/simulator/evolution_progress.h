// How far the trainee's first two skill evolutions are: whether the base skill is learned or on
// offer, what evolving would add, and the progress of up to three condition groups. For the live
// state the reply's own progress counters are trusted first; a simulated state evaluates every
// condition.
#pragma once

#include <array>

#include "career/evolution/evolution_rules.h"
#include "engines/simulator/sim_state.h"

namespace velmor::engines {

struct GmWorldModel;
struct SkillBook;

struct EvolutionProgress {
  i64 price = 0;  // of the base skill, when it is on offer
  i64 base_hint = 0;
  i64 value_gain = 0;
  i64 groups = 0;  // up to 3
  i64 groups_met = 0;
  std::array<double, 3> progress{};
  std::array<u8, 3> met{};
  bool present = false;
  bool rank_ok = false;
  bool base_learned = false;
  bool on_offer = false;
  bool ready = false;
  bool all_evaluable = false;
};

std::array<EvolutionProgress, 2> skill_evolution_progress(const GmWorldModel& world,
                                                          const SimState& state, bool live);
// The same against a given catalogue.
std::array<EvolutionProgress, 2> skill_evolution_progress(const GmWorldModel& world,
                                                          const career::EvolutionRules& rules,
                                                          const SimState& state, bool live);

}  // namespace velmor::engines
