// A fixed rule for a simulated Grand Masters turn, without any model: race when a fan goal needs
// it, an outing when the mood is low, else the best safe training by its previewed gains, a rest
// when energy is low; the goddess's wisdom whenever it can be used.
#pragma once

#include <optional>

#include "engines/simulator/sim_state.h"
#include "engines/simulator/sim_tables.h"

namespace velmor::engines {

enum class BaselineKind : u8 { training = 0, rest = 1, outing = 2, race = 3 };

struct BaselinePick {
  BaselineKind kind = BaselineKind::rest;
  u64 training_index = 0;
  bool wisdom_used = false;
};

// The state as it would stand after the wisdom, its board worked out again; none when the wisdom
// cannot be used.
std::optional<SimState> gm_wisdom_preview(const SimWorld& world, const SimState& state);
BaselinePick gm_baseline_turn(i64 fail_limit, i64 vital_limit, const SimWorld& world,
                              const SimState& state);

}  // namespace velmor::engines
