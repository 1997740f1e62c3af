/*
 * Applies the user's stop rules at two moments: on a turn, for rules that stop now or discard, and
 * after a finished career, for the "after_career" ones. The turn check stores the view it judged
 * in `last_view`, and the later check starts from that view and lays the career's summary over it.
 * Both end in `stop_rule_fire`, which logs the firing and writes it to the run state. At most one
 * rule fires per call, the first in the order of the settings.
 */
#include "career/stop_rules/stop_check.h"

#include "career/runner/career_runner.h"
#include "career/runner/status_log.h"
#include "career/state/reply_readers.h"
#include "career/stop_rules/stop_rule.h"
#include "core/ranges.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "data/snapshot/game_data_snapshot.h"

namespace velmor::career {
namespace {

using Then = StopRule::Then;

struct FiringTexts {
  std::string_view then;
  std::string_view log_action;
  std::string message;
};

FiringTexts firing_texts(Then then, std::string_view reason, i64 turn) {
  switch (then) {
    case Then::Now:
      return {"now", "stop_rule",
              fmt::format("Stopped: {} at turn {} (your stop rule)", reason, turn)};
    case Then::AfterCareer:
      return {"after_career", "stop_rule",
              fmt::format("Stopping after this career: {} (your stop rule)", reason)};
    case Then::Discard: break;
  }
  return {"discard", "discard_rule", discard_reason_text(turn, reason)};
}

void stop_rule_fire(CareerRunner& runner, const StopRule& rule, std::string_view reason, i64 turn) {
  const FiringTexts texts = firing_texts(rule.then, reason, turn);
  kRunnerLog.info("{}", texts.message);
  turn_detail_log(runner, texts.log_action, turn, texts.message);
  runner.run_state.update(
      {{"stop_rule",
        DynObject{{"then", texts.then}, {"reason", reason}, {"turn", turn}, {"index", rule.index}}},
       {"last_action", texts.message}});
}

// Pending events or a playing_state other than 0 and `kChoosing` put the check off to a later
// turn.
bool is_free_to_choose(const TurnContext& turn) {
  return turn.turn > 0 && !turn.career_state["data"]["unchecked_event_array"].truthy() &&
         is_one_of(quiet_int(turn.turn_info()["playing_state"]), 0, playing::kChoosing);
}

// Why the rule fires on this turn, if it does.
std::optional<std::string> firing_reason(const StopRule& rule, const StopView& view,
                                         StopRuleMemory& memory) {
  // Without a check turn, the rule names something unwanted and fires as soon as it matches, from
  // `from_turn` on.
  if (!rule.check_turn) {
    if (view.turn < rule.from_turn || !stop_rule_matches(rule, view)) return std::nullopt;
    return stop_rule_describe(rule, rule.negated);
  }
  // A requirement is checked once: what she loses after that no longer counts against her.
  const bool due =
      view.turn >= *rule.check_turn && memory.checked_discard_rules.insert(rule.index).second;
  if (!due || stop_rule_matches(rule, view)) return std::nullopt;
  // With a check turn the rule states what she must have, so it fires on a mismatch and the text
  // is turned round: a rule for having "Hot Topic" gives "no Hot Topic by turn 30".
  return fmt::format("{} by turn {}", stop_rule_describe(rule, !rule.negated), *rule.check_turn);
}

}  // namespace

bool turn_stop_check(CareerRunner& runner, const TurnContext& turn) {
  CareerState& career = runner.career;
  const std::vector<StopRule> rules = stop_rules_read(career.settings);
  if (rules.empty() || !is_free_to_choose(turn)) return false;

  // `view` refers into `career.stop_rules`, which `firing_reason` also gets as its memory, so
  // nothing in the loop may replace `last_view`.
  const StopView& view = career.stop_rules.last_view.emplace(
      stop_view_read(turn.turn_info(), career.data->skill_data));
  runner.run_state.set("stop_view", view.to_value());

  const i64 start_time = json_number_as_int(runner.run_state.get("start_time"));
  const i64 card_id = quiet_int(turn.turn_info()["card_id"]);
  for (const StopRule& rule : rules) {
    const FiredStopRules::Firing firing{start_time, card_id, rule.index};
    // A rule that has fired for the same start time, card and index is passed over, and the rules
    // behind it still get their chance.
    if (rule.then == Then::AfterCareer || runner.fired_stop_rules.has_fired(firing)) continue;
    if (const auto reason = firing_reason(rule, view, career.stop_rules)) {
      runner.fired_stop_rules.note(firing);
      stop_rule_fire(runner, rule, *reason, turn.turn);
      // Rules further down are not looked at on this turn, so their single check is not used up
      // either.
      return true;
    }
  }
  return false;
}

void after_career_stop_check(CareerRunner& runner) {
  if (!runner.run_state.flag("finished")) return;

  const CareerState& career = runner.career;
  // The copy leaves the stored view as it was. If no turn was ever judged, the summary is laid
  // over an empty view.
  StopView view = career.stop_rules.last_view.value_or(StopView{});
  stop_view_apply_summary(view, runner.run_state.get("career_summary"), career.data->skill_data);
  for (const StopRule& rule : stop_rules_read(career.settings)) {
    // `from_turn` plays no part here: the rule is matched against the final view alone.
    if (rule.then != Then::AfterCareer || !stop_rule_matches(rule, view)) continue;
    stop_rule_fire(runner, rule, stop_rule_describe(rule, rule.negated),
                   runner_current_turn(runner));
    return;
  }
}

}  // namespace velmor::career
