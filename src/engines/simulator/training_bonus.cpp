// The Grand Masters bonus on top of a training's own gains: the goddesses' training percent on
// the base gains and the spirits' flat amounts, softened past 1200 and held to the caps, and the
// energy the goddesses save on a training's cost.
#include <algorithm>

#include "engines/simulator/goddess_effects.h"
#include "engines/simulator/training_board.h"

namespace velmor::engines {
namespace {

constexpr i64 kTrainingBonusEffect = 2;
constexpr i64 kEnergySaveEffect = 7;
constexpr std::size_t kSkillPointSlot = 5;
constexpr std::size_t kVitalSlot = 6;

i64 floor_div(i64 a, i64 b) {
  const i64 q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// A bonus f on a stat that the training already takes to b: halved past 1200, held to the cap.
i64 soften_bonus(i64 f, i64 b, i64 cap) {
  if (f <= 0) return f;
  if (b > 1199) {
    f = f == 1 ? 1 : f / 2;
  } else if (b + f > 1200) {
    const i64 x = b + f - 1200;
    f = 1200 - b + x / 2 + (x == 1 ? 1 : 0);
  }
  if (b + f > cap) f = std::max<i64>(cap - b, 0);
  return f;
}

// Whether a training's bonus reaches a stat: the stat gains at its first level, a row of five.
bool stat_takes_bonus(const GmWorldModel& world, std::size_t training, std::size_t stat) {
  const std::vector<i64>& table = world.training.base_stats;
  const auto m = static_cast<i64>(table.size() / kStatCount);
  const i64 per_training = std::max<i64>(m / 5, 6);
  const i64 row = static_cast<i64>(training) * per_training + 1;
  if (row >= m) return false;
  return table[static_cast<std::size_t>(row) * kStatCount + stat] != 0;
}

}  // namespace

std::array<BonusGains, kStatCount> training_bonus_gains(const SimWorld& world,
                                                        const SimState& state,
                                                        const BoardGains& gains) {
  const SimSnapshot& s = state.snapshot;
  const SpiritBonus spirits = spirit_effect_bonus(world.gm(), s);
  i64 training_percent = 0;
  i64 energy_save = 0;
  for (std::size_t g = 0; g < kGoddessCount; ++g) {
    const i64 chara = kFirstGoddess + static_cast<i64>(g);
    for (const SpiritEffect& effect : goddess_level_effects(world.gm(), chara, s.venus_levels[g])) {
      if (effect.effect_type == kTrainingBonusEffect) training_percent += effect.effect_value_2;
      if (effect.effect_type == kEnergySaveEffect) energy_save += effect.effect_value_2;
    }
  }
  const i64 a = 100 + training_percent;
  const i64 top_vital = std::max<i64>(s.max_vital, 0);

  std::array<BonusGains, kStatCount> bonus{};
  for (std::size_t i = 0; i < kStatCount; ++i) {
    const TrainingGainsResult& t = gains[i];
    for (std::size_t k = 0; k < kStatCount; ++k) {
      if (!stat_takes_bonus(world.gm(), i, k)) continue;
      const i64 base = t.base_gains[k];
      const i64 gain = t.gains[k];
      if (gain == 0 && base >= 1) continue;
      const i64 raw = floor_div(a * (base + spirits[k]), 100) - base;
      bonus[i][k] = soften_bonus(raw, s.stats[k] + gain, s.max_stats[k]);
    }
    const i64 points = t.gains[kSkillPointSlot];
    bonus[i][kSkillPointSlot] = floor_div(a * (points + spirits[kSkillPointSlot]), 100) - points;
    const i64 cost = t.gains[kVitalSlot];
    if (cost < 0) {
      const i64 reduced = -floor_div(-(100 - energy_save) * cost, 100);  // rounded up
      bonus[i][kVitalSlot] = std::clamp<i64>(s.vital + reduced, 0, top_vital) -
                             std::clamp<i64>(s.vital + cost, 0, top_vital);
    }
  }
  return bonus;
}

}  // namespace velmor::engines
