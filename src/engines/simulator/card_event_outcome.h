// How a deck card's own event lands on the trainee: its stats spread over randomly chosen stats,
// scaled by the card's event bonuses, with the card's bond and a cure of the practice conditions.
#pragma once

#include <array>

#include "engines/simulator/sim_rng.h"
#include "engines/simulator/sim_state.h"

namespace velmor::engines {

struct CardEventOutcome {
  i64 spread_amount = 0;
  i64 spread_count = 0;
  std::array<i64, kStatCount> stats{};
  i64 skill_points = 0;
  i64 vital = 0;
  i64 max_vital = 0;
  i64 bond = 0;
  u8 cure = 0;
};

// Gives the spread amount to as many distinct stats, drawn at site 0x15 from sub-index `base`; the
// returned outcome has the spread consumed.
CardEventOutcome spread_gain_over_stats(const CardEventOutcome& outcome, const SimState& state,
                                        u32 base);
// Applies it for the card at a deck position, its gains raised by the extra percent.
void apply_card_event_outcome(SimState& state, const CardEventOutcome& outcome,
                              std::size_t position, i64 extra_percent);

}  // namespace velmor::engines
