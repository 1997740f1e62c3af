/*
 * Closes a turn with a verdict: a command, a long text and a short one. best_training_rule has to
 * be tried before the other two, because they don't check the failure gate themselves, yet their
 * texts say that no option passed it. An empty result means that the rule has nothing to offer.
 */
#include "career/rules/training_rules.h"

#include <algorithm>

#include "core/ranges.h"
#include "core/value/lookups.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

std::string what_stands_out(const TurnCandidate& candidate) {
  // A duel hides the rainbow note, so a training with both shows only the duel.
  if (candidate.extras["duel"].truthy()) return " (duel priority)";
  if (candidate.rainbow.value_or(0) == 0) return "";
  return fmt::format(" (rainbow x{})", DynValue(candidate.mult));
}

}  // namespace

std::optional<Verdict> best_training_rule(const RuleContext& turn) {
  const TurnCandidate* best = best_safe_candidate(turn.candidates);
  if (!best) return std::nullopt;
  // The facility enters the history only when its training is chosen, and a repeat adds no second
  // entry.
  if (best->over_buffer) push_unique(turn.history.over_buffer_stats, best->facility);

  const std::string_view facility = facility_name(best->facility);
  // A score of 512.34 reads 512 in the long text and 512.3 in the short one.
  return Verdict{best->command,
                 fmt::format("Trained {} - {} score {:.0f}{} at {}% fail risk.", facility,
                             turn.engine_label(), best->score, what_stands_out(*best), best->fail),
                 fmt::format("{} (Score: {:.1f}, Fail: {}%)", facility, best->score, best->fail)};
}

std::optional<Verdict> finale_wit_rule(const RuleContext& turn) {
  if (!py_get_flag(turn.rules, "train_wit_on_finale", true) || !is_finale_turn(turn.turn)) {
    return std::nullopt;
  }
  const auto wit = std::ranges::find(turn.candidates, Stat::Wit, &TurnCandidate::facility);
  if (wit == turn.candidates.end()) return std::nullopt;
  return Verdict{
      wit->command,
      "Trained Wit on a finale turn - every option was risky and Wit is the safest value.",
      "Finale Wit (all facilities above fail threshold)"};
}

std::optional<Verdict> last_resort_rule(const RuleContext& turn) {
  // Rest is preferred to an outing; the best candidate's command serves only when neither is on
  // offer.
  const std::optional<DynValue>& recovery =
      turn.rest_command() ? turn.rest_command() : turn.offers.outing;
  const TurnCandidate* best = best_candidate(turn.candidates);
  if (!recovery && !best) return std::nullopt;
  return Verdict{
      recovery ? *recovery : best->command,
      fmt::format("{} - every facility is above the failure threshold.", turn.rest_label()),
      fmt::format("{} (no facility passes the fail filter)", turn.rest_label())};
}

}  // namespace velmor::career
