// The last trainings of a MANT career. There is no later turn to build bonds or save energy for, so
// a simpler scorer takes over from the rule chain. No preset value can make it fail.
#pragma once

#include <vector>

#include "career/rules/mant_turn_state.h"

namespace velmor::career {

inline constexpr i64 kFirstFinalPushTurn = 77;

struct FinalPushPick {
  DynValue command;
  DynValue scores;  // by facility
};

// `trainings` is not empty.
FinalPushPick final_push_pick(const std::vector<HomeCommand>& trainings, const MantTurnState& state,
                              const DynValue& preset, bool quiet);

}  // namespace velmor::career
