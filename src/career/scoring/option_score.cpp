/*
 * Turns a command into a scored record through one of two interchangeable scorers.
 * score_training_option derives the terms, lets base_option_score choose between bond-only scoring
 * and the given scorer, then applies the failure gate and, in mode "ev", the risk discount. Both
 * scorers stop early when the stat cap gate closes, and both share the blended value, multiplier
 * and energy terms. The rank scorer relies on rank_param_overlay having replaced the weights
 * beforehand.
 */
#include "career/scoring/option_score.h"

#include <algorithm>

#include "career/scoring/rank_points.h"
#include "career/scoring/score_terms.h"
#include "core/value/lookups.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

// How much the rank scorer still heeds the stat targets.
constexpr double kRankTargetWeight = 0.108;

// The junior_mode_max_turn of 0 matters beyond the weights: it turns off bond-only scoring in
// base_option_score.
DynObject tuned_weights() {
  return {{"stat_weight_with_bars", 2.22},
          {"stat_weight_no_bars", 1.05},
          {"relationship_weight", 0.064},
          {"misc_weight", 0.38},
          {"energy_weight", 1.59},
          {"rel_diminishing_factor", 0.94},
          {"rel_early_game_bonus", 0.92},
          {"rel_friend_bonus", 0.81},
          {"rainbow_multiplier", 2.52},
          {"anticipatory_min_bond", 20.0},
          {"anticipatory_coefficient", 0.32},
          {"anticipatory_cap", 0.41},
          {"skill_hint_score", 13.0},
          {"junior_mode_max_turn", 0},
          {"level_boost_factors", DynArray{0.93, 0.3, 0.073}}};
}

// The weights were tuned with these at their defaults.
constexpr std::string_view kSettingsFixedByTuning[] = {
    "bond_green_threshold", "rel_bar_values", "anticipatory_enabled", "training_level_weighting",
    "priority_coefficient"};

TrainingCandidate junior_option_score(const OptionTerms& terms, const TurnInputs& inputs) {
  constexpr double kScorePerBondValue = 40;
  const double bonds = relationship_bar_total(terms, inputs);
  return {
      .mode = ScoringMode::Junior, .score = bonds * kScorePerBondValue, .rel = py_round(bonds, 2)};
}

// Values each stat's gain separately, because the level factor differs by stat and must be applied
// before summing.
double level_weighted_rank_points(const OptionTerms& terms, const TurnInputs& inputs) {
  double points = 0;
  for (const Stat stat : kAllStats) {
    const size_t i = stat_index(stat);
    if (!(terms.gains[i] > 0)) continue;
    points += rank_points_gain(terms.gains[i], inputs.stats[i], inputs.stat_caps[i]) *
              level_factor(terms, inputs, stat);
  }
  return points;
}

// Risk counts twice, as the chance of success and as an extra aversion. With a fail of 20 and an
// aversion of 0.5 the factor is (1 - 0.1) * 0.8 = 0.72. The clamp keeps both parts sensible for a
// fail outside 0 to 100.
void discount_by_risk(TrainingCandidate& record, const DynValue& config) {
  const double risk = std::clamp(static_cast<double>(record.fail) / 100, 0.0, 1.0);
  const double factor = (1 - risk * py_get_float(config, "fail_risk_aversion", 0.5)) * (1 - risk);
  record.ev_factor = py_round(factor, 3);
  record.score *= factor;
}

}  // namespace

TrainingCandidate raw_option_score(const OptionTerms& terms, const TurnInputs& inputs) {
  TrainingCandidate record{.mode = ScoringMode::Raw};
  stat_cap_gate(terms, inputs, record);
  // A closed gate returns the record before any term is computed.
  if (record.gate) return record;

  const double stats = stat_gain_term(terms, inputs, inputs.stat_targets);
  const double value = blended_option_value(terms, inputs, stats, record);
  const double rainbow = option_multiplier(terms, inputs, record);
  const double starved = starved_stat_multiplier(terms.facility, inputs, record);
  const double energy = energy_term(terms, inputs, record);
  const double skill_points = skill_point_term(terms.sp_gain, inputs, record);

  record.stat = py_round(stats, 1);
  record.lvl = terms.level;
  // Energy and skill points stay outside the multipliers, so a rainbow does not enlarge them. A
  // negative total becomes 0.
  record.score = std::max(0.0, energy + value * rainbow * starved + skill_points);
  return record;
}

TrainingCandidate rank_mode_score(const OptionTerms& terms, const TurnInputs& inputs) {
  TrainingCandidate record{.mode = ScoringMode::Rank};
  stat_cap_gate(terms, inputs, record);
  if (record.gate) return record;

  // A light pull toward the automatic targets, not the stat_targets that the raw scorer follows.
  const double targets =
      kRankTargetWeight * stat_gain_term(terms, inputs, inputs.auto_stat_targets);
  const double stats = level_weighted_rank_points(terms, inputs) * kRankPointScale + targets;
  const double value = blended_option_value(terms, inputs, stats, record);
  const double rainbow = option_multiplier(terms, inputs, record);
  const double energy = energy_term(terms, inputs, record);
  const double skills = static_cast<double>(terms.hint_count) * kRankPointsPerHint +
                        std::max(terms.sp_gain, 0.0) * kRankPointsPerSkillPoint;

  // Plain rank points, without the level factor or the score scale, so this figure differs from
  // what the score is built on.
  record.rank_pts =
      py_round(rank_points_gain(terms.gains, inputs.stats, inputs.stat_caps) + skills, 1);
  record.sp = py_round(terms.sp_gain, 1);
  record.stat = py_round(stats, 1);
  record.lvl = terms.level;
  record.score = std::max(0.0, kRankPointScale * skills + energy + value * rainbow);
  return record;
}

TurnInputs rank_param_overlay(TurnInputs inputs) {
  DynObject& config = inputs.config.ensure_object();
  // With these keys gone, a preset's values for them cannot reach the tuned scorer.
  for (const std::string_view key : kSettingsFixedByTuning) config.remove(key);
  config.update(tuned_weights());
  return inputs;
}

TrainingCandidate base_option_score(const OptionTerms& terms, const TurnInputs& inputs,
                                    ModeScorer scorer) {
  const i64 last_bond_turn = py_get_int(inputs.config, "junior_mode_max_turn", kLastJuniorTurn);
  // A limit below 1 switches the bond phase off whatever the turn; otherwise the limit's own turn
  // still belongs to it.
  const bool building_bonds = last_bond_turn >= 1 && inputs.turn <= last_bond_turn;
  return building_bonds ? junior_option_score(terms, inputs) : scorer(terms, inputs);
}

TrainingCandidate score_training_option(const DynValue& command, const TurnInputs& inputs,
                                        ModeScorer scorer) {
  const OptionTerms terms = training_option_terms(command, inputs);
  TrainingCandidate record = base_option_score(terms, inputs, scorer);
  // Must come before the discount, which depends on the verdict in fail_ok. An option that the
  // gate rejects keeps its undiscounted score.
  failure_gate(terms, inputs, record);
  if (record.fail_ok && to_lower(py_str_or(inputs.config["fail_mode"], "filter")) == "ev") {
    discount_by_risk(record, inputs.config);
  }
  return record;
}

}  // namespace velmor::career
