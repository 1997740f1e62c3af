// The plain choice of the next lesson in Grand Live: energy when it is low, songs until the next
// live has enough of them, and then the lessons by their priority.
#pragma once

#include "career/grand_live/lesson_board.h"

namespace velmor::career {

// The candidates are the squares that can be paid for and that the user has not switched off.
std::optional<SquareChoice> grand_live_square_choice(const GrandLiveTurnState& state,
                                                     Squares candidates);

// Whether the senior year has no more chances left for a song than songs are missing.
bool senior_floor_check(i64 songs_owned, i64 song_target, i64 turn);

}  // namespace velmor::career
