#include "engines/brain/race_fan_gain.h"

#include <algorithm>
#include <cmath>

#include "engines/brain/numbers.h"

namespace velmor::engines {
namespace {

// Fans of a program the tables do not know.
constexpr double kDefaultProgramFans = 1000.0;
// The condition that raises every race's fans by a fifth.
constexpr i64 kFanCondition = 9;
constexpr double kFanConditionFactor = 1.2;

}  // namespace

i64 race_fan_gain(const Ints& chara_effect_ids, const Ints& card_ids, const PolicyTables& tables,
                  i64 program) {
  const ActTables& act = tables.act;
  double bonus = -0.0;
  for (const i64 card : card_ids) {
    bonus += card > 0 && card < size_of(act.c_fan) ? act.c_fan[static_cast<size_t>(card)] : 0.0;
  }
  bonus *= 0.01;
  const double base = program > 0 && program < size_of(act.p_fan1)
                          ? static_cast<double>(act.p_fan1[static_cast<size_t>(program)])
                          : kDefaultProgramFans;
  double fans = std::nearbyint(std::fma(base, bonus, base));
  if (std::find(chara_effect_ids.begin(), chara_effect_ids.end(), kFanCondition) !=
      chara_effect_ids.end()) {
    fans = std::trunc(fans * kFanConditionFactor);
  }
  return saturating_i64(fans);
}

}  // namespace velmor::engines
