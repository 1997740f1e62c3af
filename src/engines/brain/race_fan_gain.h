// The fans one race program would bring: its fan reward raised by the deck's fan bonuses and by
// the trainee's fan condition.
#pragma once

#include "engines/brain/engine_state.h"

namespace velmor::engines {

i64 race_fan_gain(const Ints& chara_effect_ids, const Ints& card_ids, const PolicyTables& tables,
                  i64 program);

}  // namespace velmor::engines
