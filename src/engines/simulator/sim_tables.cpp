#include "engines/simulator/sim_tables.h"

#include <algorithm>

namespace velmor::engines {

const ProgramRow* race_table_row(const SimRaceTables& tables, i64 program_id) {
  const auto found = std::lower_bound(tables.programs.begin(), tables.programs.end(), program_id,
                                      [](const ProgramRow& row, i64 id) { return row.id < id; });
  if (found == tables.programs.end() || found->id != program_id) return nullptr;
  return &*found;
}

const CrystalGroup* GoddessTables::crystal_group(i64 chara_id, i64 level) const {
  for (const CrystalGroup& group : crystal_groups) {
    if (group.chara_id == chara_id && group.venus_level == level) return &group;
  }
  return nullptr;
}

std::vector<SpiritEffect> GoddessTables::effects_of(i64 effect_group_id) const {
  std::vector<SpiritEffect> found;
  for (const SpiritEffect& effect : spirit_effects) {
    if (effect.effect_group_id == effect_group_id) found.push_back(effect);
  }
  return found;
}

std::vector<SpiritEffect> GoddessTables::level_effects(i64 chara_id, i64 level) const {
  const CrystalGroup* group = crystal_group(chara_id, level);
  if (group == nullptr) return {};
  return effects_of(group->passive_effect_group_id);
}

}  // namespace velmor::engines
