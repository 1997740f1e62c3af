/*
 * Picks the next Grand Live lesson by asking several judges in a fixed order. The squares on offer
 * are first narrowed to those that are in the table and can be paid for; then the learned player,
 * the engine's rules and the plain choice are asked in turn. A judge can buy, decline, which ends
 * the lessons for now, or pass the question on.
 */
#include "career/grand_live/lesson_pick.h"

#include "career/decision/strategy_context.h"
#include "career/grand_live/lesson_rules.h"
#include "career/grand_live/square_choice.h"
#include "core/log/log.h"

namespace velmor::career {
namespace {

using Verdict = PurchasePick::Verdict;

constexpr Logger kLog("grand_live");

// Nothing unless the pick names one of the squares.
std::optional<SquareChoice> choice_of_pick(const PurchasePick& pick, const Squares& squares,
                                           std::string_view signature) {
  if (pick.verdict != Verdict::Buy) return std::nullopt;
  for (const LessonSquare* square : squares) {
    if (square->id != pick.choice_id) continue;
    return square_choice_of(*square,
                            fmt::format("{} - {}{}", square->name_or_id(), signature, pick.reason));
  }
  return std::nullopt;
}

}  // namespace

std::optional<SquareChoice> GrandLivePlanner::next_lesson(const StrategyContext& context,
                                                          const DynValue& data,
                                                          const DynValue& preset) {
  const LessonSettings settings = grand_live_config_read(preset);
  // Refers to the local `settings` and to `table_`, so the state must not be kept beyond this
  // call.
  const GrandLiveTurnState state = grand_live_view_read(table_, settings, data);
  Squares squares = payable_squares(state);

  if (context.lesson_engine && context.learned_player) {
    const PurchasePick pick = context.learned_player->pick_purchase(data);
    if (pick.verdict == Verdict::Decline) return std::nullopt;
    // A pick that names no payable square is dropped, and the rules are asked as if the player had
    // no opinion.
    if (auto choice = choice_of_pick(pick, squares, "")) return choice;
  }
  // From here on, songs the user has switched off are no longer candidates.
  std::erase_if(squares, [&](const LessonSquare* square) { return state.is_unwanted(*square); });
  if (context.lesson_engine) {
    const PurchasePick pick = lesson_rules_pick(state, squares);
    // Any opinion of the rules is final. A Decline also goes through `choice_of_pick`, which
    // answers nothing unless the verdict is Buy.
    if (pick.verdict != Verdict::NoOpinion)
      return choice_of_pick(pick, squares, "GL engine v4.6: ");
  }
  return grand_live_square_choice(state, std::move(squares));
}

// Keeps the order of the board, on which later ties depend. An id without a row has no known cost,
// so it is left out; `insert` reports it as new just once, which limits the warning to one per id
// for this planner.
Squares GrandLivePlanner::payable_squares(const GrandLiveTurnState& state) {
  Squares payable;
  for (const std::string& id : state.next_squares) {
    if (const LessonSquare* square = table_.find_square(id)) {
      if (state.can_pay(*square)) payable.push_back(square);
    } else if (unlisted_square_ids_.insert(id).second) {
      kLog.warn("unknown square_id {} - no reference row, real cost unknown, never mastered", id);
    }
  }
  return payable;
}

std::shared_ptr<LessonPlanner> grand_live_planner_load(const std::filesystem::path& base) {
  return std::make_shared<GrandLivePlanner>(song_tiers_table_load(base));
}

}  // namespace velmor::career
