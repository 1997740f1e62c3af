// Where the deck's cards stand on the coming turn's board: each card's chance of each training
// (its specialty, raised by its unique effect) or of staying away, and which trainings its bond
// or linked condition turns into friendship trainings.
#pragma once

#include <array>
#include <optional>

#include "engines/simulator/sim_state.h"

namespace velmor::engines {

// Trainings 0 to 4, then absent; none for a card without a row or on a turn without placement.
std::optional<std::array<double, 6>> card_placement_weights(const SimState& state,
                                                            std::size_t position);
bool training_has_friendship(const SimState& state, const SimCardTable& cards,
                             std::size_t training);
// One more friendship training for each card at the training that gives one, or, with
// `all_cards`, for every card there that has a row.
void count_friendship_trainings(SimState& state, const SimCardTable& cards, std::size_t training,
                                bool all_cards);

}  // namespace velmor::engines
