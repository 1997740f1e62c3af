/*
 * Settles turns on which energy has fallen to the rest threshold. Three rules first look for a
 * training worth doing anyway: a valuable rainbow, an Extreme Spirit Burst without failure, or a
 * Wit training that gives energy back. rest_rule has no such conditions and takes the rest
 * command, so it has to be asked after them. The rules keep no state and read everything from the
 * RuleContext.
 */
#include "career/rules/rest_rules.h"

#include <algorithm>

#include "core/value/lookups.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

// The rainbow rule does not use this, so it can answer even when no rest is on offer.
bool would_rest(const RuleContext& turn) { return turn.needs_rest() && turn.rest_command(); }

// The failure rate is in percent: a score of 80 at 25% failure is worth 60.
double expected_value(const TurnCandidate& candidate) {
  return (1 - static_cast<double>(candidate.fail) / 100) * candidate.score;
}

// A rainbow with too few partners must clear the higher solo bar. By default an expected value of
// 60 is enough with two partners (55) but not with one (90).
const TurnCandidate* best_rainbow_over_the_bar(const RuleContext& turn) {
  const i64 min_partners = py_get_int(turn.rules, "rainbow_rest_min_partners", 2);
  const double bar = py_get_float(turn.rules, "rainbow_rest_ev_bar", 55);
  const double solo_bar = py_get_float(turn.rules, "rainbow_rest_solo_ev_bar", 90);
  const TurnCandidate* best = nullptr;
  for (const TurnCandidate& candidate : turn.candidates) {
    const i64 partners = candidate.rainbow.value_or(0);
    const bool qualifies = candidate.fail_ok && partners > 0 &&
                           expected_value(candidate) >= (partners < min_partners ? solo_bar : bar);
    // Expected value only decides who qualifies; among those the raw score ranks. On a tie the
    // earlier candidate stays.
    if (qualifies && (!best || candidate.score > best->score)) best = &candidate;
  }
  return best;
}

}  // namespace

// The floor is inclusive: by default energy 30 may still train and 29 may not. The rainbow count
// can be dereferenced below because a candidate without one counts as zero partners and does not
// qualify.
std::optional<Verdict> rainbow_over_rest_rule(const RuleContext& turn) {
  if (!turn.needs_rest() || !turn.rules["rainbow_overrides_rest"].truthy()) return std::nullopt;
  if (turn.vital < py_get_int(turn.rules, "rainbow_rest_floor_vital", 30)) return std::nullopt;
  const TurnCandidate* best = best_rainbow_over_the_bar(turn);
  if (!best) return std::nullopt;

  const std::string_view facility = facility_name(best->facility);
  const std::string value = py_float_repr(py_round(expected_value(*best), 1));
  return Verdict{best->command,
                 fmt::format("{} - {} rainbow(s) worth {} expected value at energy {}, which beats "
                             "recovering.",
                             facility, *best->rainbow, value, turn.vital),
                 fmt::format("{} (rainbow overrides rest, EV {})", facility, value)};
}

// Applies only when the eclipse engine scored the trainings. The burst must be the best safe
// candidate itself, and its failure rate exactly zero; a burst elsewhere in the list is not looked
// for.
std::optional<Verdict> extreme_burst_rule(const RuleContext& turn) {
  if (!would_rest(turn) || !turn.logic_mode) return std::nullopt;
  const TurnCandidate* best = best_safe_candidate(turn.candidates);
  if (!best || best->extreme.value_or(0) <= 0 || best->fail != 0) return std::nullopt;

  const std::string_view facility = facility_name(best->facility);
  return Verdict{
      best->command,
      fmt::format("{} - an Extreme Spirit Burst at 0% failure, so it is trained instead "
                  "of recovering at energy {}.",
                  facility, turn.vital),
      fmt::format("{} (Extreme Spirit Burst, 0% failure at energy {})", facility, turn.vital)};
}

// Stands back when the rest would be a pal outing and during summer camp.
std::optional<Verdict> wit_as_rest_rule(const RuleContext& turn) {
  if (!would_rest(turn) || turn.rests_with_pal || is_summer_camp(turn.turn)) return std::nullopt;
  if (!turn.rules["wit_as_rest"].truthy()) return std::nullopt;
  // At the default, energy 22 still rests and 23 may train Wit.
  if (turn.vital <= py_get_int(turn.rules, "wit_rest_min_vital", 22)) return std::nullopt;

  const double usual_limit = py_get_float(turn.rules, "max_failure_chance", 20);
  // The defaults give 20 - 10 = 10%. Without the clamp a margin of 30 would make the limit -10 and
  // shut out even a 0% training.
  const double limit =
      std::max(usual_limit - py_get_float(turn.rules, "wit_rest_fail_margin", 10), 0.0);
  // The energy gain must be above zero, so a Wit training that restores nothing is not taken for a
  // rest.
  const auto wit = std::ranges::find_if(turn.candidates, [&](const TurnCandidate& candidate) {
    return candidate.fail_ok && candidate.facility == Stat::Wit && py_float_or(candidate.nrg) > 0 &&
           static_cast<double>(candidate.fail) <= limit;
  });
  if (wit == turn.candidates.end()) return std::nullopt;
  return Verdict{
      wit->command,
      fmt::format("Wit instead of Rest - it restores {} energy at {}% failure, so the "
                  "turn's stats, skill points and bonds are not thrown away.",
                  wit->nrg, wit->fail),
      fmt::format("Wit as rest (energy {}, +{} nrg, {}% fail)", turn.vital, wit->nrg, wit->fail)};
}

// Answers whenever rest is due and on offer. Rules placed after it therefore see only turns with
// energy above the threshold or without a rest command.
std::optional<Verdict> rest_rule(const RuleContext& turn) {
  if (!would_rest(turn)) return std::nullopt;
  const char* aside = turn.rests_with_pal ? " Pal outings restore mood as well as energy." : "";
  return Verdict{
      *turn.rest_command(),
      fmt::format("{} - energy {} at/below {}.{}", turn.rest_label(), turn.vital,
                  turn.rest_threshold, aside),
      fmt::format("{} (energy {} <= {})", turn.rest_label(), turn.vital, turn.rest_threshold)};
}

}  // namespace velmor::career
