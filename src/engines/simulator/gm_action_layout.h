// The one action layout that the Grand Masters engine and its environment speak: 32 indices whose
// meaning depends on the decision phase. For a simulated state this gives the legal indices of
// each phase and the simulator's action for a command index.
#pragma once

#include <array>
#include <vector>

#include "engines/grand_masters_model/gm_layouts.h"
#include "engines/simulator/sim_step.h"

namespace velmor::engines {

using ActionMask = std::array<u8, kGm24Actions>;

// Indices with a meaning of their own.
inline constexpr u64 kGmRestIndex = 5;
inline constexpr u64 kGmOutingIndex = 6;
inline constexpr u64 kGmInfirmaryIndex = 7;
inline constexpr u64 kGmRaceIndex = 8;         // race slot 0; 9 to 12 the slots 1 to 4
inline constexpr u64 kGmCardOutingIndex = 13;  // 13 to 18: the n-th usable outing card
inline constexpr u64 kGmKeepWisdomIndex = 17;
inline constexpr u64 kGmUseWisdomIndex = 18;
inline constexpr u64 kGmSkillIndex = 19;  // 19 to 22: purchase option 0 (nothing) to 3
inline constexpr u64 kGmEventIndex = 23;  // 23 to 27: option 0 to 4
inline constexpr u64 kGmStyleIndex = 27;  // 28 to 31: running style 1 to 4

// `decision` is the decision point that waits in the event phase, if any.
ActionMask gm_env_legal_mask(const SimState& state, const SimWorld& world, GmPhase phase,
                             const ChoiceLogEntry* decision = nullptr);
std::vector<u64> mask_indices(const ActionMask& mask);
// The deck positions whose card offers an outing now, in ascending order.
std::vector<std::size_t> usable_outing_positions(const SimState& state);

struct GmCommand {
  SimAction action;
  SimStepInput input;
  bool race = false;
};
// The step a command index asks for on that state; an index without a meaning there rests.
GmCommand gm_command_of(const SimState& state, u64 index, bool wisdom_armed);

}  // namespace velmor::engines
