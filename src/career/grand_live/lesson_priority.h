// The order in which lessons are taken when neither low energy nor a song settles the choice.
#pragma once

#include "career/grand_live/lesson_board.h"

namespace velmor::career {

// The best of the candidates, of which there is at least one. Those that leave the reserve whole
// go first.
SquareChoice grand_live_square_pick(const GrandLiveTurnState& state, const Squares& candidates,
                                    const Tokens& reserve);

}  // namespace velmor::career
