// Which actions a simulated turn allows, and how a requested action maps onto one of them: a stale
// or illegal request is replaced by fixed rules, never refused, so look-ahead always gets a state.
#pragma once

#include <optional>
#include <vector>

#include "career/state/career_calendar.h"
#include "engines/simulator/sim_step.h"

namespace velmor::engines {

// Flag k (in bits 8k..8k+7): 0-4 the trainings, 5 the outing, 6 a race, 7 the rest.
u64 legal_action_mask(u32 modelled, u8 rule_switch, const SimState& state);
bool mask_allows(u64 mask, int flag);

bool goddess_spirit_valid(const SimState& state);
bool goddess_wisdom_usable(const SimState& state);
bool outing_available(const SimState& state);

std::vector<SimAction> legal_actions(const SimWorld& world, const SimState& state);
// The first entry equal to the action, else the first of its kind whatever its goddess flag.
std::optional<SimAction> resolve_action(const std::vector<SimAction>& legal,
                                        const SimAction& action);
// The action the step plays for a request: the same one, else a race, rest, outing, pal outing,
// else the first legal entry.
SimAction resolve_step_action(const std::vector<SimAction>& legal, const SimAction& requested);

}  // namespace velmor::engines
