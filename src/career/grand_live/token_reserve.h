// The song tokens that lessons have to leave untouched, so that the next song can be paid for.
#pragma once

#include "career/grand_live/lesson_board.h"

namespace velmor::career {

// The cost of the cheapest song that is not yet queued for the next live.
Tokens next_song_reserve(const GrandLiveTurnState& state);

// The eclipse engine's: the cost of the cheapest song that the trainee lacks and that is open by
// now, among those on the board if there are any.
Tokens song_token_reserve(const GrandLiveTurnState& state);

// Whether the reserve would still be whole after paying for the square.
bool square_affordable(const LessonSquare& square, const Tokens& held, const Tokens& reserve);

}  // namespace velmor::career
