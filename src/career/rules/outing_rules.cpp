/*
 * Decides when a turn goes to an outing or a rest although energy alone does not demand it. Each
 * rule checks its preset switches and the turn's offers, then returns a verdict, or nothing so
 * that the next rule is asked. The summer outing and recreation rules finish through take_outing,
 * which writes the turn into the shared history. summer_outing_rule reads that mark to avoid a
 * second outing in a row when the mood is already good enough.
 */
#include "career/rules/outing_rules.h"

#include "core/value/lookups.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

// Falls back to 3 when the reply gives no motivation, so the mood gates still have a number to
// compare.
i64 motivation_of(const RuleContext& turn) {
  constexpr i64 kNormal = 3;
  return py_int_or(turn.chara_info["motivation"], kNormal);
}

// Shared by both summer rules, so that they open on the same turns and under the same preset
// switch.
bool prepares_for_camp(const RuleContext& turn) {
  return turn.rules["must_rest_before_summer"].truthy() && summer_camp_begins_within(turn.turn, 1);
}

// The mood up to which an outing is worth a turn.
i64 motivation_threshold(const RuleContext& turn) {
  // With the defaults a mood of 4 passes in the Classic and Senior years but not in the Junior
  // year. Senior leaves the switch for the return below it.
  switch (year_of_turn(turn.turn)) {
    case CareerYear::Junior: return py_int_or(turn.preset["motivation_threshold_year1"], 3);
    case CareerYear::Classic: return py_int_or(turn.preset["motivation_threshold_year2"], 4);
    case CareerYear::Senior: break;
  }
  return py_int_or(turn.preset["motivation_threshold_year3"], 4);
}

// The caller must have checked offers.outing, which is dereferenced here. Call this only when the
// verdict is really returned: it marks the turn as one with an outing, and the next turn's summer
// rule relies on that mark.
Verdict take_outing(const RuleContext& turn, std::string reason, std::string headline) {
  turn.history.last_rule_outing = turn.turn;
  return {*turn.offers.outing, std::move(reason), std::move(headline)};
}

}  // namespace

// Prefers the outing and falls back to rest. With neither on offer the finale turn is left to the
// later rules.
std::optional<Verdict> finale_outing_rule(const RuleContext& turn) {
  if (turn.scenario == ScenarioKind::GrandMasters || !is_finale_turn(turn.turn) ||
      !turn.rules["recreation_on_finale"].truthy()) {
    return std::nullopt;
  }
  // Binds to whichever offer is chosen without copying it. It may still be empty when rest was
  // chosen, hence the check below.
  const std::optional<DynValue>& command =
      turn.offers.outing ? turn.offers.outing : turn.offers.rest;
  if (!command) return std::nullopt;
  const char* kind = turn.offers.outing ? "recreation" : "rest";
  return Verdict{
      *command,
      fmt::format("Finale {} - preset spends the finale's training turns on outings, not "
                  "training.",
                  kind),
      fmt::format("Finale {} (recreation_on_finale is on)", kind)};
}

// Energy 69 rests and 70 does not, which leaves the turn to summer_outing_rule. The command may be
// a pal outing, as rest_command decides.
std::optional<Verdict> summer_rest_rule(const RuleContext& turn) {
  constexpr i64 kReadyForCamp = 70;
  if (!prepares_for_camp(turn) || !turn.rest_command() || turn.vital >= kReadyForCamp) {
    return std::nullopt;
  }
  return Verdict{*turn.rest_command(),
                 fmt::format("{} before summer camp (energy {} < {}).", turn.rest_label(),
                             turn.vital, kReadyForCamp),
                 fmt::format("{} before summer camp", turn.rest_label())};
}

// Goes out only while the mood is below the gate: by default 4 goes and 5 does not.
std::optional<Verdict> summer_outing_rule(const RuleContext& turn) {
  if (!prepares_for_camp(turn)) return std::nullopt;
  const i64 motivation = motivation_of(turn);
  const i64 mood_gate = py_get_int(turn.rules, "summer_recreation_mood_gate", 5);
  const i64 repeat_gate = py_get_int(turn.rules, "summer_recreation_repeat_gate", 4);

  // An empty last_rule_outing compares unequal, so a career without an outing yet gives false.
  // With the mood-aware switch on and default gates, an outing on turn 20 makes turn 21 skip at
  // mood 4 but go out again at mood 3.
  const bool went_out_last_turn = turn.history.last_rule_outing == turn.turn - 1;
  if (turn.rules["summer_recreation_mood_aware"].truthy() && went_out_last_turn &&
      motivation >= repeat_gate) {
    turn.log.line(fmt::format(
        "--> Skipping the pre-summer outing: mood {} and one was already taken last turn",
        motivation));
    return std::nullopt;
  }
  if (!turn.offers.outing || motivation >= mood_gate) return std::nullopt;
  return take_outing(turn, "Recreation before summer camp - mood below Great.",
                     "Recreation before summer camp");
}

// Needs a safe training to compare with. If there is none, the turn passes on to the later rules.
std::optional<Verdict> recreation_rule(const RuleContext& turn) {
  constexpr i64 kMaxVital = 85;
  constexpr size_t kMaxPartnersLeftBehind = 2;
  const TurnCandidate* best = best_safe_candidate(turn.candidates);
  if (!best) return std::nullopt;
  const double strong_above = py_get_float(turn.rules, "recreation_score_gate", 60);
  if (!turn.offers.outing || is_summer_camp(turn.turn) ||
      !turn.preset["prioritize_recreation"].truthy()) {
    return std::nullopt;
  }

  // Both limits are inclusive, and both must hold: a low mood at energy 86 does not count.
  const bool is_low = motivation_of(turn) <= motivation_threshold(turn) && turn.vital <= kMaxVital;
  // Weak means a modest score and few partners. By default a training that scores 55 with three
  // partners is not weak, so it is not given up for an outing.
  const bool is_weak =
      best->score <= strong_above &&
      py_items(best->command["training_partner_array"]).size() <= kMaxPartnersLeftBehind;
  if (!is_low || !is_weak) return std::nullopt;
  return take_outing(turn, "Recreation - mood/energy low and no strong training this turn.",
                     "Recreation (mood/energy, no strong training)");
}

}  // namespace velmor::career
