/*
 * Scores the turn's trainings, gathers the scores, offers and preset values into one RuleContext,
 * and asks the rules in their fixed order until one gives a verdict. Scoring also fills the ask's
 * inputs, and does so before any rule runs, so they are there even if no rule answers. The history
 * from begin_ask links the two halves: the scorer is given its over-buffer stats, and the outing
 * rules read and write its last outing.
 */
#include "career/rules/rule_chain.h"

#include "career/grand_masters/venus_fragments.h"
#include "career/rules/outing_rules.h"
#include "career/rules/profile_hint.h"
#include "career/rules/rest_rules.h"
#include "career/rules/training_rules.h"
#include "core/value/lookups.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

using roster::TrainingEngine;

// The first rule that has an answer settles the turn.
constexpr Rule kRules[] = {
    finale_outing_rule,      //
    rainbow_over_rest_rule,  //
    extreme_burst_rule,      //
    wit_as_rest_rule,        //
    rest_rule,               //
    summer_rest_rule,        //
    summer_outing_rule,      //
    recreation_rule,         //
    best_training_rule,      //
    finale_wit_rule,         //
    last_resort_rule,
};

// Inclusive, as needs_rest compares with <=: energy 45 needs rest and 46 does not.
constexpr i64 kDefaultRestThreshold = 45;

// Engines other than Eclipse and Galaxy are titled v2.
std::string_view engine_title(TrainingEngine engine) {
  if (engine == TrainingEngine::Eclipse) return "Logic Based";
  return engine == TrainingEngine::Galaxy ? "galaxy" : "v2";
}

// Adds only what the scenario at hand needs; for other kinds the board carries just the kind.
ScenarioBoard scenario_board(const StrategyAsk& ask) {
  ScenarioBoard board{.kind = ask.context.scenario_kind};
  if (board.kind == ScenarioKind::UnityCup) board.commands.emplace(ask.data(), "team_data_set");
  if (board.kind == ScenarioKind::GrandLive) board.commands.emplace(ask.data(), "live_data_set");
  if (board.kind == ScenarioKind::GrandMasters) {
    board.command_bonus = venus_command_eval(ask.data(), ask.preset);
  }
  return board;
}

// The order of steps matters: the log and training_eval take the scores before senior_stat_nudge,
// while the hint and training_candidates come after it.
std::vector<TurnCandidate> score_trainings(const StrategyAsk& ask, const DynValue& preset,
                                           const DynArray& trainings, const RuleHistory& history,
                                           const DecisionLog& log) {
  const ScenarioBoard board = scenario_board(ask);
  // Shared with the profile hint, so its second scoring uses the same board, trainee, data and
  // history and differs only in the settings. It captures by reference and must not be kept beyond
  // this call.
  const ScorerForPreset scorer_for = [&](const DynValue& settings) {
    return TrainingScorer(board, ask.chara_info, settings, ask.services.scorer_data,
                          history.over_buffer_stats);
  };
  const TrainingScorer scorer = scorer_for(preset);
  const DynValue& rules = scorer.inputs().config;

  log.line(fmt::format("=== Turn {} Training Evaluation ({}) ===", scorer.inputs().turn,
                       engine_title(roster::training_engine_of(preset))));
  std::vector<TurnCandidate> candidates =
      turn_candidates_build(scorer, trainings, ask.data(), rules);
  for (const TurnCandidate& candidate : candidates) log.line(training_eval_log(candidate));
  ask.inputs.training_eval = scores_by_facility(candidates);

  senior_stat_nudge(candidates, scorer.inputs(), rules);
  if (auto hint = profile_hint_rule(preset, candidates, scorer_for)) {
    ask.inputs.training_scorer_hint = std::move(*hint);
  }
  ask.inputs.training_candidates = candidate_summary_list(candidates);
  return candidates;
}

}  // namespace

// Nothing comes back when no rule answers; decision_reason is then left untouched.
std::optional<DynValue> logic_based_rules(const StrategyAsk& ask, const DynValue& preset,
                                          const TurnOffers& offers, DecisionLog& log) {
  const DynValue rules = py_or(py_dict_get(preset, roster::kScoringBlock), DynObject{});
  const i64 turn = py_int_or_zero(py_dict_get(ask.chara_info, "turn"));
  // Has to come before the scoring, which uses the history. Asking again on the same turn restores
  // the history from the turn's start: an outing chosen by the first ask of turn 20 is forgotten
  // when the second begins.
  RuleHistory& history = ask.context.rule_memory.begin_ask(turn);
  const std::vector<TurnCandidate> candidates =
      score_trainings(ask, preset, offers.trainings, history, log);

  // The context refers to locals of this function, so a rule must not keep it. rests_with_pal is
  // true only with a pal outing on offer, so rest_command is then filled; presets prefer the pal
  // unless they say otherwise.
  const RuleContext context{
      .preset = preset,
      .rules = rules,
      .chara_info = ask.chara_info,
      .offers = offers,
      .candidates = candidates,
      .history = history,
      .log = log,
      .scenario = ask.context.scenario_kind,
      .logic_mode = roster::training_engine_matches(preset),
      .turn = turn,
      .vital = py_int_or_zero(ask.chara_info["vital"]),
      .rest_threshold = py_int_or(preset["rest_threshold"], kDefaultRestThreshold),
      .rests_with_pal = offers.pal_outing && py_get_flag(preset, "prefer_pal_over_rest", true)};
  // Stops at the first verdict, so later rules are not called and leave no mark in the history. At
  // energy 40 with threshold 45 and a rest on offer, the chain gets no further than rest_rule.
  for (const Rule rule : kRules) {
    if (std::optional<Verdict> verdict = rule(context)) {
      ask.inputs.decision_reason = std::move(verdict->reason);
      log.decision(context.engine_label(), verdict->headline);
      return std::move(verdict->command);
    }
  }
  return std::nullopt;
}

}  // namespace velmor::career
