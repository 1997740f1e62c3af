// What a trainee is trained toward: her distance, the order of her stats and a target for each.
#pragma once

#include <string_view>
#include <vector>

#include "career/state/scenario.h"
#include "career/state/stats.h"
#include "core/value/dyn_value.h"

namespace velmor::data {
struct ScorerData;
}

namespace velmor::career {

enum class TargetDistance : u8 { Short, Mile, Middle, Long };

// In the functions below, `config` is the preset's scoring block.

// The distance that most of the preset's races have, in the mode "schedule"; else, or when it has
// no known race, the one for which the trainee has the best aptitude.
TargetDistance target_distance_pick(const DynValue& chara_info, const DynValue& preset,
                                    const DynValue& config, const data::ScorerData& tables);

// The most important stat first. The list may be empty or repeat a stat.
std::vector<Stat> stat_priority_order(const DynValue& config, bool summer_camp);

// The targets for the end of the career, in stat order: the user's own in the mode "custom", else
// the shipped ones for the scenario, distance and running style. The user's are not checked here.
DynArray stat_targets_resolve(const data::ScorerData& tables, ScenarioKind scenario,
                              const DynValue& chara_info, const DynValue& preset,
                              const DynValue& config);

// Raises the targets of the main stats to where they give better sparks, when that is switched on.
DynArray spark_target_floor_apply(DynArray targets, const DynValue& config);

// That fraction of each target, and at least 1.
std::vector<double> stat_targets_scale(const DynArray& targets, double fraction);

}  // namespace velmor::career
