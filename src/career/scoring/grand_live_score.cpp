/*
 * Adds the worth of earned tokens to the score of a general scorer. The command is first merged
 * with the scenario's stat rows and stripped of partners without a bond, then passed to
 * score_training_option. The tokens are weighed by the chance of success and by a rate that is
 * fixed for the raw scorer and depends on turn and stats for the rank scorer.
 */
#include "career/scoring/grand_live_score.h"

#include "career/scoring/option_score.h"
#include "career/scoring/rank_points.h"
#include "core/value/floats.h"
#include "core/value/lenient.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

constexpr double kRawTokenWeight = 0.5;

// The command with the scenario's gains added, and without the scenario's own characters, who
// stand on a facility but have no bond to build.
DynValue as_trained(DynValue command, const DynValue& live_entry) {
  constexpr i64 kLastBondPartnerId = 999;
  if (live_entry.truthy()) {
    // The scenario's rows are appended to the command's own, so both sets reach the scorer through
    // the one list it is given.
    DynArray rows = py_items(command["params_inc_dec_info_array"]).all();
    for (const DynValue& row : py_items(live_entry["params_inc_dec_info_array"]))
      rows.push_back(row);
    command.set("params_inc_dec_info_array", std::move(rows));
  }
  DynArray partners = py_items(command["training_partner_array"]).all();
  std::erase_if(partners,
                [](const DynValue& id) { return py_int_or_zero(id) > kLastBondPartnerId; });
  command.set("training_partner_array", std::move(partners));
  return command;
}

double tokens_earned(const DynValue& live_entry) {
  std::vector<double> tokens;
  for (const DynValue& row : py_items(live_entry["performance_inc_dec_info_array"])) {
    tokens.push_back(py_float_or(py_dict_get(row, "value")));
  }
  return py_sum_floats(tokens);
}

// The rank points of one stat point, on average over the stats that are short of their target.
double mean_points_per_wanted_stat(const TurnInputs& inputs) {
  constexpr i64 kSpan = 10;
  double sum = 0;
  double wanted = 0;
  for (size_t i = 0; i < kStatCount; ++i) {
    const i64 stat = inputs.stats[i];
    const double target = i < inputs.stat_targets.size() ? inputs.stat_targets[i] : 0;
    // A stat whose target is missing or below 1 is never treated as finished, so it stays in the
    // average.
    if (target >= 1 && static_cast<double>(stat) >= target) continue;
    // Measured over a span of ten points and divided by it, which smooths out steps in the rank
    // table. The saturating addition keeps a huge stat from overflowing.
    const i64 points = stat_rank_points(saturating_add(stat, kSpan)) - stat_rank_points(stat);
    sum += static_cast<double>(points) / kSpan;
    ++wanted;
  }
  return wanted > 0 ? sum / wanted : 0;
}

}  // namespace

// Adds a token's worth in stats to its worth in skill points, which finale turns leave out. Both
// parts are doubled through turn 70, and from the last career turn on a token is worth nothing.
double perf_token_weight(const TurnInputs& inputs) {
  constexpr i64 kLastTurnOfDoubleWorth = 70;
  constexpr double kStatsPerToken = 0.5;
  constexpr double kSkillPointsPerToken = 0.3;
  if (inputs.turn >= kLastCareerTurn) return 0;
  double points = mean_points_per_wanted_stat(inputs) * kStatsPerToken;
  if (!is_finale_turn(inputs.turn)) points += kRankPointsPerSkillPoint * kSkillPointsPerToken;
  if (inputs.turn <= kLastTurnOfDoubleWorth) points *= 2;
  return kRankPointScale * points;
}

TrainingCandidate grand_live_option_evaluate(const DynValue& command, const TurnInputs& inputs,
                                             const DynValue& live_entry, bool by_rank_points) {
  TrainingCandidate record = score_training_option(
      as_trained(command, live_entry), inputs, by_rank_points ? rank_mode_score : raw_option_score);
  const double tokens = tokens_earned(live_entry);
  if (tokens == 0) return record;

  // A fail of 20 gives 0.8, so under the raw scorer 30 tokens add 0.5 * 0.8 * 30 = 12.
  const double success = static_cast<double>(record.fail) / -100 + 1;
  const double weight = by_rank_points ? perf_token_weight(inputs) : kRawTokenWeight;
  // Added after score_training_option has finished, so its risk discount does not touch the token
  // part.
  record.score += weight * (success * tokens);
  record.extras.set("perf_token_yield", py_float_text(tokens));
  return record;
}

}  // namespace velmor::career
