/*
 * Works out how many tokens of each colour to hold back for a coming song, and tests whether a
 * purchase leaves them untouched. Both reserves share one search for the cheapest song and differ
 * only in which songs they admit. An empty result means that nothing is held back.
 */
#include "career/grand_live/token_reserve.h"

#include <algorithm>

#include "core/ranges.h"

namespace velmor::career {
namespace {

// The turn from which a song counts as open; ids not listed here are open from the start.
i64 first_turn_of_song(i64 live_id) {
  if (is_one_of(live_id, 1011, 1023, 1032)) return 25;
  if (is_one_of(live_id, 1012, 1034, 1043, 1045)) return 37;
  if (is_one_of(live_id, 1014, 1020, 1021, 1024, 1039, 1041)) return 49;
  return 0;
}

// Costs are compared by their sum over all colours, and the first in the table wins a tie.
template <class Wanted>
Tokens cheapest_song_cost(const GrandLiveTurnState& state, Wanted wanted) {
  const LessonSquare* cheapest = nullptr;
  for (const LessonSquare& square : state.table.squares) {
    if (!square.song || contains(state.queued_lives, *square.song) || !wanted(square)) continue;
    if (!cheapest || token_cost_total(square.cost) < token_cost_total(cheapest->cost))
      cheapest = &square;
  }
  return cheapest ? cheapest->cost : Tokens();
}

}  // namespace

Tokens next_song_reserve(const GrandLiveTurnState& state) {
  return cheapest_song_cost(state, [](const LessonSquare&) { return true; });
}

Tokens song_token_reserve(const GrandLiveTurnState& state) {
  const bool song_on_board = std::ranges::any_of(state.next_squares, [&](const std::string& id) {
    const LessonSquare* square = state.table.find_square(id);
    return square && square->song;
  });
  // A square without a cost is passed over, since its total of 0 would win the search and reserve
  // nothing.
  return cheapest_song_cost(state, [&](const LessonSquare& square) {
    return !contains(state.owned_lives, *square.song) &&
           state.turn >= first_turn_of_song(*square.song) &&
           (!song_on_board || contains(state.next_squares, square.id)) && !square.cost.empty();
  });
}

// With 30 held, a price of 12 and 20 kept, 18 would remain and the square is refused. Only colours
// in the reserve are looked at, so whether the price can be paid at all must be settled before.
bool square_affordable(const LessonSquare& square, const Tokens& held, const Tokens& reserve) {
  return std::ranges::all_of(reserve, [&](const auto& kept) {
    return value_or(held, kept.first) - value_or(square.cost, kept.first) >= kept.second;
  });
}

}  // namespace velmor::career
