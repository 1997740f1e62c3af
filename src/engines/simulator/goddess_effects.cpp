/*
 * Works on the world model's effect tables and the snapshot, and writes to neither the model nor
 * the caller's state. Activation goes from the spirit in slot 15 to a goddess index, raises the
 * level in a copy of the snapshot, looks up crystal groups by character and level, and hands the
 * copy back for the caller to install. The bonus queries sum rows of the same effect tables, keyed
 * by goddess level or by the group ids in the slots. A missing table entry counts as no effect.
 */
#include "engines/simulator/goddess_effects.h"

#include <algorithm>

namespace velmor::engines {
namespace {

constexpr i64 kMaxGoddessLevel = 5;
constexpr i64 kMaxMotivation = 5;
constexpr i64 kImmediateEffect = 13;
constexpr i64 kVitalTarget = 10;
constexpr i64 kMotivationTarget = 20;
constexpr i64 kEventBonusEffect = 8;
constexpr i64 kStatBonusEffect = 1;
constexpr i64 kSkillPointTarget = 30;
constexpr i64 kSpiritsPerColour = 8;
constexpr i64 kBasicKinds = 6;

// An unknown group yields a shared static empty vector, so the returned reference stays valid and
// callers can loop without a check.
const std::vector<SpiritEffect>& effects_of(const GmWorldModel& world, i64 effect_group) {
  static const std::vector<SpiritEffect> kNone;
  const auto found = world.spirit_effects.find(effect_group);
  return found == world.spirit_effects.end() ? kNone : found->second;
}

const CrystalGroup* crystal_group(const GmWorldModel& world, i64 chara_id, i64 level) {
  const auto found = world.crystal_groups.find({chara_id, level});
  return found == world.crystal_groups.end() ? nullptr : &found->second;
}

// Vital stops at the trainee's own maximum and motivation at 5. There is no lower bound, and
// targets other than 10 and 20 change nothing.
void apply_immediate_effects(const GmWorldModel& world, i64 effect_group, SimSnapshot& s) {
  for (const SpiritEffect& effect : effects_of(world, effect_group)) {
    if (effect.effect_type != kImmediateEffect) continue;
    const i64 target = effect.effect_value_1;
    const i64 amount = effect.effect_value_2;
    if (target == kVitalTarget) s.vital = std::min(s.vital + amount, s.max_vital);
    if (target == kMotivationTarget) s.motivation = std::min(s.motivation + amount, kMaxMotivation);
  }
}

}  // namespace

// Ids 1 to 6 give goddess 0, 9 to 14 give 1 and 17 to 22 give 2; 7, 8, 15, 16, 23 and 24 give
// none. A goddess's own id, 9040 to 9042, maps directly.
std::optional<std::size_t> goddess_of_spirit(i64 spirit_id) {
  if (spirit_id >= 1 && spirit_id <= 3 * kSpiritsPerColour &&
      (spirit_id - 1) % kSpiritsPerColour < kBasicKinds) {
    return static_cast<std::size_t>((spirit_id - 1) / kSpiritsPerColour);
  }
  if (spirit_id >= kFirstGoddess && spirit_id < kFirstGoddess + static_cast<i64>(kGoddessCount)) {
    return static_cast<std::size_t>(spirit_id - kFirstGoddess);
  }
  return std::nullopt;
}

std::optional<SimSnapshot> goddess_wisdom_activate(const GmWorldModel& world,
                                                   const SimState& state) {
  const std::optional<std::size_t> goddess =
      goddess_of_spirit(state.snapshot.spirit_ids[kWisdomSlot]);
  if (!goddess) return std::nullopt;
  if (!active_effect_groups_at_turn(state.snapshot).empty()) return std::nullopt;

  const i64 chara = kFirstGoddess + static_cast<i64>(*goddess);
  SimSnapshot next = state.snapshot;
  i64& level = next.venus_levels[*goddess];
  level = std::min(level + 1, kMaxGoddessLevel);
  const CrystalGroup* at_level = crystal_group(world, chara, level);
  // The length comes from the newly raised level. A length of 3 used on turn 10 stores turns 10
  // and 12; a missing or zero length stores the same turn twice.
  const i64 window = at_level ? std::max<i64>(at_level->active_effect_turn, 1) - 1 : 0;
  // The effect group is read from the level 1 row whatever level was reached.
  const CrystalGroup* first_level = crystal_group(world, chara, 1);
  const i64 effect_group = first_level ? first_level->active_effect_group_id : 0;

  apply_immediate_effects(world, effect_group, next);
  next.venus_active_effects.push_back({chara, effect_group, next.turn, next.turn + window});
  return next;
}

std::vector<SpiritEffect> goddess_level_effects(const GmWorldModel& world, i64 chara_id,
                                                i64 level) {
  const CrystalGroup* group = crystal_group(world, chara_id, level);
  if (group == nullptr) return {};
  return effects_of(world, group->passive_effect_group_id);
}

i64 goddess_event_bonus(const GmWorldModel& world, const SimState& state) {
  i64 total = 0;
  for (std::size_t g = 0; g < kGoddessCount; ++g) {
    const i64 chara = kFirstGoddess + static_cast<i64>(g);
    for (const SpiritEffect& effect :
         goddess_level_effects(world, chara, state.snapshot.venus_levels[g])) {
      if (effect.effect_type == kEventBonusEffect) total += effect.effect_value_2;
    }
  }
  return total;
}

SpiritBonus spirit_effect_bonus(const GmWorldModel& world, const SimSnapshot& snapshot) {
  SpiritBonus bonus{};
  for (std::size_t slot = 1; slot <= kWisdomSlot; ++slot) {
    const i64 group = snapshot.spirit_effect_group_ids[slot];
    if (group == 0) continue;
    for (const SpiritEffect& effect : effects_of(world, group)) {
      if (effect.effect_type != kStatBonusEffect) continue;
      const i64 target = effect.effect_value_1;
      // Targets 1 to 5 land in entries 0 to 4 and target 30 in the last entry; other targets are
      // dropped.
      if (target >= 1 && target <= static_cast<i64>(kStatCount)) {
        bonus[static_cast<std::size_t>(target - 1)] += effect.effect_value_2;
      } else if (target == kSkillPointTarget) {
        bonus[kStatCount] += effect.effect_value_2;
      }
    }
  }
  return bonus;
}

}  // namespace velmor::engines
