// The idle state of the session cycle: one pass tries to start the next session and, when none
// could be started, says why and waits before the next try.
#pragma once

#include "activities/independent_training/runner/it_runner.h"

namespace velmor::activities {

ItCycleNext it_session_loop(ItRunner& runner, ItGameApi& game, ItRunPlan& plan);

// One attempt to start a session: the setup chosen, a normal career waited for, a career left on
// the account banked or deleted, then the start of the session code.
ItStartResult it_session_step(ItRunner& runner, ItGameApi& game, const DynValue& fallback_setup,
                              const DynValue& preset, u32 flags);

// Flag bits of a session step.
inline constexpr u32 kItStepFirstPass = 1u << 0;
inline constexpr u32 kItStepRefusedBefore = 1u << 8;
inline constexpr u32 kItStepWithoutBoost = 1u << 16;

}  // namespace velmor::activities
