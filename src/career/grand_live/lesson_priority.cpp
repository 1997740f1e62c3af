/*
 * Ranks candidate squares and words the reason for the winner. A square's class starts from its
 * rating in the table, adjusted for hints and energy; the user's switches and lesson order are
 * then laid over it, and a lower class is better. The pick compares that class together with the
 * token reserve, skill points, nearly full colours and cost. The reason is worked out from the
 * same state and settings, so a change to the classes needs a matching change to the wording.
 */
#include "career/grand_live/lesson_priority.h"

#include <fmt/core.h>

#include <algorithm>
#include <tuple>

#include "career/grand_live/bonus_texts.h"
#include "career/grand_live/token_reserve.h"
#include "core/ranges.h"

namespace velmor::career {
namespace {

int rated_class(const GrandLiveTurnState& state, const LessonSquare& square) {
  switch (square.kind) {
    case LessonKind::Hints: {
      const int rating = square.rating.value_or(priority::kLow);
      // Unless hints are to come last, a hint ranks at least as Great value; a better rating
      // stays. A hint without a rating starts from Low.
      return state.settings.hints_last ? rating : std::min(rating, priority::kGreatValue);
    }
    case LessonKind::Energy: {
      // Energy is either urgent or a last resort, with nothing between: it needs both the High
      // rating and a trainee who wants the gain now.
      const bool urgent =
          square.rating == priority::kHigh && state.wants_energy(energy_gain_of(square.bonus));
      return urgent ? priority::kHigh : priority::kLastResort;
    }
    case LessonKind::Value: break;
  }
  return square.rating.value_or(priority::kNotRated);
}

int square_priority_class(const GrandLiveTurnState& state, const LessonSquare& square) {
  const LessonSettings& settings = state.settings;
  const int rated = rated_class(state, square);
  // Checked before the user's order, so that order cannot lift a kind that is switched off or an
  // energy lesson that is not needed.
  if (settings.is_off(square.kind) || rated == priority::kLastResort) return priority::kLastResort;
  // The order holds a class for each kind at the position of the enum's value, so reordering
  // `LessonKind` would shift the user's choices.
  return settings.order ? (*settings.order)[static_cast<size_t>(square.kind)] : rated;
}

// Counts the colours this square would spend that are about to overflow. With a cap of 200, 161
// held counts and 160 does not; a colour without a known cap is not counted.
i64 colours_near_cap(const GrandLiveTurnState& state, const LessonSquare& square) {
  return std::ranges::count_if(square.cost, [&](const auto& cost) {
    const auto cap = static_cast<double>(value_or(state.token_caps, cost.first));
    return cap > 0 &&
           static_cast<double>(value_or(state.held_tokens, cost.first)) > cap * kNearCapShare;
  });
}

std::string priority_reason(const GrandLiveTurnState& state, const LessonSquare& square) {
  constexpr std::string_view kClassNames[] = {"High priority (Ostrel)", "Great value (Ostrel)",
                                              "not rated by Ostrel", "Low priority (Ostrel)"};
  const auto last_resort = [](std::string_view why) {
    return fmt::format("{}, last resort (nothing else to take)", why);
  };
  const LessonSettings& settings = state.settings;
  const int priority_class = square_priority_class(state, square);

  if (settings.is_off(square.kind)) return last_resort("switched off in Priorities");
  if (square.kind == LessonKind::Energy) {
    if (!settings.energy_squares) return last_resort("energy lessons switched off");
    if (priority_class == priority::kHigh)
      return "High priority (Ostrel), " + low_energy_text(state);
    return last_resort(
        fmt::format("energy above the threshold {}", settings.energy_square_threshold));
  }
  if (settings.order) return "your lesson order";
  if (square.kind == LessonKind::Hints && !settings.hints_last) {
    return "skill hint, ranked with Great value (hints-last off)";
  }
  // The class is used as an index, so the names above must stay in the order of the `priority`
  // constants.
  return std::string(kClassNames[priority_class]);
}

}  // namespace

SquareChoice grand_live_square_pick(const GrandLiveTurnState& state, const Squares& candidates,
                                    const Tokens& reserve) {
  const auto cuts_reserve = [&](const LessonSquare& square) {
    return !square_affordable(square, state.held_tokens, reserve);
  };
  // Tuples compare from left to right and false sorts before true, so squares that leave the
  // reserve whole come first, then the lower class, then those granting skill points. The count is
  // negated to favour more colours near their cap, and the lower total cost comes last. On a full
  // tie `min` returns the first, which is the board's order.
  const LessonSquare& best = *std::ranges::min(candidates, {}, [&](const LessonSquare* square) {
    return std::tuple(cuts_reserve(*square), square_priority_class(state, *square),
                      !square->grants_skill_points, -colours_near_cap(state, *square),
                      token_cost_total(square->cost));
  });
  return square_choice_of(
      best, reason_join({"Lesson: " + (best.bonus.empty() ? best.name_or_id() : best.bonus),
                         priority_reason(state, best), hype_text(state),
                         cuts_reserve(best) ? "nothing kept the next song's tokens" : ""}));
}

}  // namespace velmor::career
