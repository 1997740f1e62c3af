// What the trainee can do this turn besides resting: who trains at each of the five trainings and
// who brings a hint there, beside the goddess figures of that training, and the fitted race
// model's rating of each of the turn's five race slots.
#pragma once

#include <array>

#include "engines/gm_race/race_model.h"
#include "engines/grand_masters/gm_turn_view.h"
#include "engines/simulator/sim_state.h"

namespace velmor::engines {

struct GmFeatureCache;

// A scored race of the turn; its target_flag 2 marks an empty slot.
using GmRaceOption = RaceSlot;

struct TilePartner {
  GmTrainingRow goddess;  // the goddess view's record of the training
  std::array<u8, 6> partners{};
  std::array<u8, 6> hints{};
  u8 partner_102 = 0;
  u8 partner_103 = 0;
};
struct TilePartnerFeatures {
  std::array<TilePartner, 5> trainings{};  // speed, stamina, power, guts, wisdom
};

inline constexpr u8 kRaceSlotEmpty = 2;
inline constexpr u8 kRaceSlotGraded = 1;

struct RaceSlotEntry {
  double p = 0;  // success
  double q = 0;  // first, second or third place
  i64 n = 0;     // the run of consecutive races with this one
  GmRaceOption option;
  u8 state = kRaceSlotEmpty;
};
struct RaceSlotFeatures {
  std::array<RaceSlotEntry, 5> slots{};  // slot 4 is the graded slot
};

TilePartnerFeatures tile_partner_features(const GmTurnView& goddess, const SimState& state);
RaceSlotFeatures race_slot_features(const SimWorld& world, const SimState& state,
                                    const RaceEntrant& entrant,
                                    const std::array<GmRaceOption, 5>& options,
                                    i64 consecutive_races, GmFeatureCache& cache);

}  // namespace velmor::engines
