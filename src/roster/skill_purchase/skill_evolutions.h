// What the skill purchase wants to know in a scenario where skills evolve.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::roster {

enum class EvolutionMark {
  CountsTowardCondition = 1,
  BaseSkill = 2,  // It would evolve, but the trainee does not own it yet.
};
using EvolutionMarks = std::map<i64, EvolutionMark>;

struct EvolutionGain {
  std::string evolved_name;
  i64 rating_gain = 0;  // At least 1.
};

// Both answer nothing when the career does not pursue evolutions.
class SkillEvolutions {
 public:
  virtual ~SkillEvolutions() = default;

  // The skills that serve an evolution within reach.
  virtual EvolutionMarks marks(const DynValue& chara_info, const DynValue& preset) const = 0;
  // The evolution that buying the skill would complete. It replaces the skills in `same_group`.
  virtual std::optional<EvolutionGain> gain_of(const DynValue& chara_info, const DynValue& preset,
                                               i64 skill_id,
                                               const std::vector<i64>& same_group) const = 0;
};

}  // namespace velmor::roster
