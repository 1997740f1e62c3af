// The events that some deck cards bring with them after a training, beside the fitted event
// tables: a one-time event when a pal card first stands at the trained training, a bonus level
// for card 30067, and the chain event of card 30137 with its two-way choice.
#pragma once

#include <array>

#include "engines/simulator/sim_state.h"

namespace velmor::engines {

// A bonus level the card events give the step: set, and the level 2 to 5.
struct BonusLevelSlot {
  bool set = false;
  i64 level = 0;
  bool operator==(const BonusLevelSlot&) const = default;
};

// What the step prepares for the card events.
struct CardEventContext {
  std::array<i64, kDeckSlots> bond{};    // by deck position
  std::array<u8, kDeckSlots> started{};  // the card's one-time event happened in an earlier turn
  std::array<u8, kDeckSlots> blocked{};  // card 30067's bonus level is not drawn
  bool one_time_on = false;              // the one-time events and card 30067's draw run
  bool chain_on = false;                 // card 30137's chain runs
  bool chain_always = false;             // condition 102: the chain fires unasked, 4 points more
  bool keep_flag = false;
};

struct CardChainResult {
  bool flag = false;
  i64 code = 0;  // of card 30137's chain: its draw, 8 x the option taken, plus 1; 0 for none
};

// Card ids of the events.
constexpr i64 kChainCard = 30137;
constexpr i64 kBonusLevelCard = 30067;
// The story of card 30137's chain, whose choice the planner may force.
constexpr i64 kChainStory = 830137003;

// `activated`: the goddess's wisdom was used this step. Writes the state's one-time bytes
// (`card_stage`), the bonus-level slots and what the events give.
CardChainResult card_chain_events(SimState& state, std::size_t training,
                                  const CardEventContext& context, bool activated,
                                  BonusLevelSlot& chain_slot,
                                  std::array<BonusLevelSlot, kDeckSlots>& position_slots);

}  // namespace velmor::engines
