// The preview of an AUTO-preset run: a grid of trainees and distances. It changes nothing.
#pragma once

#include "roster/auto_presets/auto_preset_context.h"

namespace velmor::roster {

class PresetStore;

// One row for each of the card ids that the account owns.
DynObject auto_plan_build(const AutoPresetContext& context, const PresetStore& presets,
                          const DynArray& card_ids, const DynValue& distance_priority,
                          i64 scenario);

}  // namespace velmor::roster
