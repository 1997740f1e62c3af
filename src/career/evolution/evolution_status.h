// The skill evolutions that a Grand Masters career works towards: shown on the dashboard, and
// passed on to the choice of races and to the skill buyer.
#pragma once

#include "core/value/dyn_value.h"
#include "roster/skill_purchase/skill_evolutions.h"

namespace velmor::career {

struct CareerRunner;

// After this many refused evolutions, none is asked for until the program is restarted.
inline constexpr i64 kEvolutionRefusalsTolerated = 2;

// Whether skills are to be evolved at the career's end.
bool evolution_enabled(const CareerRunner& runner, const DynValue& chara_info,
                       const DynValue& settings);

// Works the targets out, once per turn, and publishes them as "pink_skills".
void turn_evolution_status(CareerRunner& runner, const DynValue& chara_info);

// The runner's evolutions as the skill buyer asks about them.
class CareerEvolutions final : public roster::SkillEvolutions {
 public:
  explicit CareerEvolutions(const CareerRunner& runner) : runner_(runner) {}

  roster::EvolutionMarks marks(const DynValue& chara_info, const DynValue& preset) const override;
  std::optional<roster::EvolutionGain> gain_of(const DynValue& chara_info, const DynValue& preset,
                                               i64 skill_id,
                                               const std::vector<i64>& same_group) const override;
  bool evolution_enabled(const DynValue& chara_info, const DynValue& settings) const override;
  size_t ready_evolutions(const DynValue& chara_info) const override;
  std::vector<roster::PinkCandidate> pink_candidates(const roster::SkillTable& table,
                                                     const roster::SkillEntries& entries,
                                                     const roster::SkillIds& bought,
                                                     const DynValue& chara_info) const override;
  std::string evolved_skill_name(i64 evolved_skill_id) const override;

 private:
  const CareerRunner& runner_;
};

}  // namespace velmor::career
