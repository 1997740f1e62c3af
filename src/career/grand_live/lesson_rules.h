// The lesson rules of the Grand Live engine. They value a square by its bonus text alone, and have
// no opinion before the senior year while the next live still lacks songs.
#pragma once

#include "career/decision/learned_player.h"
#include "career/grand_live/lesson_board.h"

namespace velmor::career {

PurchasePick lesson_rules_pick(const GrandLiveTurnState& state, const Squares& candidates);

}  // namespace velmor::career
