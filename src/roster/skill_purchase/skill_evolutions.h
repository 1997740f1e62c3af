// What the skill purchase wants to know in a scenario where skills evolve.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/value/dyn_value.h"
#include "roster/skill_purchase/pink_candidates.h"
#include "roster/skills/skill_table.h"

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

// Each answers nothing when the career does not pursue evolutions.
class SkillEvolutions {
 public:
  virtual ~SkillEvolutions() = default;

  // Whether skills are evolved at the career's end; the game's refusals can switch that off.
  virtual bool evolution_enabled(const DynValue& chara_info, const DynValue& settings) const = 0;
  // How many evolutions the career could apply already.
  virtual size_t ready_evolutions(const DynValue& chara_info) const = 0;
  // For each entry, in order, the evolution that buying it opens. The skills in `bought` and the
  // entries whose evolution adds nothing are passed over.
  virtual std::vector<PinkCandidate> pink_candidates(const SkillTable& table,
                                                     const SkillEntries& entries,
                                                     const SkillIds& bought,
                                                     const DynValue& chara_info) const = 0;
  // Its id in decimal when the skill has no name.
  virtual std::string evolved_skill_name(i64 evolved_skill_id) const = 0;

  // The skills that serve an evolution within reach.
  virtual EvolutionMarks marks(const DynValue& chara_info, const DynValue& preset) const = 0;
  // The evolution that buying the skill would complete. It replaces the skills in `same_group`.
  virtual std::optional<EvolutionGain> gain_of(const DynValue& chara_info, const DynValue& preset,
                                               i64 skill_id,
                                               const std::vector<i64>& same_group) const = 0;
};

}  // namespace velmor::roster
