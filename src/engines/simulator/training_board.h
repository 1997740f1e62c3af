// What each of the five trainings of the turn would give, worked out again whenever the board
// changes (a goddess's wisdom, a new skill, a new turn): the training arithmetic with the cards on
// each training, under the effect windows that change it, and the goddesses' and spirits' bonus.
#pragma once

#include <array>

#include "engines/simulator/sim_state.h"
#include "engines/simulator/sim_tables.h"

namespace velmor::engines {

struct TrainingGainsResult {
  std::array<i64, kGainSlotCount> gains{};
  i64 failure_rate = 0;
  std::array<i64, kStatCount> base_gains{};
};
using BoardGains = std::array<TrainingGainsResult, kStatCount>;
using BonusGains = std::array<i64, kGainSlotCount>;

// The extra training effect each training takes from its cards' velocity-skill bonus.
std::array<double, kStatCount> support_skill_bonus(const SimSnapshot& snapshot,
                                                   const SimDeckTable* deck, i64 skill_bonus_total);
BoardGains training_gains(const SimState& state, const std::array<double, kStatCount>& skill_bonus);
std::array<BonusGains, kStatCount> training_bonus_gains(const SimWorld& world,
                                                        const SimState& state,
                                                        const BoardGains& gains);

// Writes the three above into the snapshot's five trainings.
void recompute_training_board(const SimWorld& world, SimState& state);

}  // namespace velmor::engines
