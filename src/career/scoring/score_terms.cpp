/*
 * Computes the separate gates, terms and multipliers of a training option's score from its
 * OptionTerms and the turn's TurnInputs. Weights come from the preset's config, with built-in
 * defaults for what it leaves out. Functions that take a record write rounded values there for
 * display but return the exact ones, so rounding doesn't feed into the score. blended_option_value
 * needs the result of a stat term as input; the gates only note their verdict and leave it to the
 * caller to act on it.
 */
#include "career/scoring/score_terms.h"

#include <algorithm>
#include <array>

#include "core/ranges.h"
#include "core/value/floats.h"
#include "core/value/lookups.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

// An item of a list setting; a list that is missing or empty is the built-in one.
template <size_t Size>
double list_setting(const DynValue& config, std::string_view key,
                    const std::array<double, Size>& built_in, size_t index) {
  // A configured list replaces the built-in one as a whole; items it lacks are not filled in from
  // the defaults.
  const DynValue& list = py_dict_get(config, key);
  return list.truthy() ? py_float(py_index(list, index)) : built_in[index];
}

// From the senior year on, the buffer leaves room for the stats that each finale race still gives.
double finale_race_reserve(i64 turn) {
  constexpr i64 kLastTurnsBeforeFinaleRewards[] = {74, 76, 78};
  constexpr double kStatsPerFinaleRace = 15;
  if (turn <= kLastClassicTurn) return 0;
  // Counts the finale turns not yet passed: 45 points are reserved up to turn 74, 30 at turn 75,
  // 15 at turn 77 and none from turn 79.
  const auto races_left =
      std::ranges::count_if(kLastTurnsBeforeFinaleRewards, [&](i64 last) { return turn <= last; });
  return kStatsPerFinaleRace * static_cast<double>(races_left);
}

// A gain counts for more the further its stat is from the target, in bands of 15 percent.
double ratio_multiplier(double percent, const DynValue& config) {
  constexpr std::array kByBand = {5.0, 4.0, 3.0, 2.0, 1.0, 0.5, 0.3};
  constexpr double kBandWidth = 15;
  size_t band = 0;
  // Each bound belongs to the higher band: 14.9 percent gives 5.0 and 15 gives 4.0. The last band
  // is open, so 90 percent and beyond stay at 0.3.
  while (band + 1 < kByBand.size() && !(percent < kBandWidth * static_cast<double>(band + 1)))
    ++band;
  return list_setting(config, "ratio_multipliers", kByBand, band);
}

double priority_factor(const TurnInputs& inputs, Stat stat) {
  const auto place = inputs.priority_of(stat);
  if (!place) return 1;
  // With five stats listed, the first gets 5 * 0.5 + 1 = 3.5 and the last 1.5. The factor depends
  // on the length of the list, so a shorter list weakens its first stat too.
  const auto steps = static_cast<double>(inputs.stat_priority.size() - *place);
  return steps * py_get_float(inputs.config, "priority_coefficient", 0.5) + 1;
}

double main_stat_bonus(const OptionTerms& terms, const DynValue& config, Stat stat) {
  constexpr PerStat<double> kLargeGain = {30, 30, 30, 30, 15};
  if (stat != terms.facility) return 1;
  const double large = list_setting(config, "main_stat_thresholds", kLargeGain, stat_index(stat));
  // The default bonus is 1, so reaching the threshold changes nothing until the preset sets
  // main_stat_bonus.
  return terms.main_gain() >= large ? py_get_float(config, "main_stat_bonus", 1) : 1;
}

double bar_colour_value(BondBar bar, const DynValue& config) {
  constexpr std::string_view kColours[] = {"blue", "green", "orange"};
  constexpr double kBuiltIn[] = {2.5, 1.0, 0.0};
  const auto colour = static_cast<size_t>(bar);
  const DynValue& values = py_dict_get(config, "rel_bar_values");
  // Both arrays follow the order of BondBar. Once rel_bar_values is set, a colour missing from it
  // counts as 0, not as its built-in value.
  return values.truthy() ? py_get_float(values, kColours[colour], 0) : kBuiltIn[colour];
}

double bond_fill(const OptionPartner& partner) { return static_cast<double>(partner.bond) / 100; }

double relationship_bar_value(const OptionPartner& partner, const TurnInputs& inputs) {
  const DynValue& config = inputs.config;
  double value = bar_colour_value(partner.bar, config);
  // A fuller bond is worth less: a blue bar at bond 40 gives 2.5 * (1 - 0.4 * 0.5) = 2.0. In the
  // junior year that becomes 2.6, and for a friend 2.99.
  value *= 1 - bond_fill(partner) * py_get_float(config, "rel_diminishing_factor", 0.5);
  if (inputs.year == CareerYear::Junior) value *= py_get_float(config, "rel_early_game_bonus", 1.3);
  if (partner.is_friend) value *= py_get_float(config, "rel_friend_bonus", 1.15);
  return value;
}

double hint_term(const OptionTerms& terms, const DynValue& config) {
  constexpr double kBase = 50;
  const auto hints = static_cast<double>(terms.hint_count);
  // The base of 50 counts even without hints; two hints give 70 by default. The override below is
  // added once, however many hints there are.
  double value = hints * py_get_float(config, "skill_hint_score", 10) + kBase;
  if (py_get_flag(config, "prioritize_skill_hints", false) && terms.hint_count > 0) {
    value += py_get_float(config, "skill_hint_override", 10000);
  }
  return value;
}

double anticipatory_multiplier(const OptionTerms& terms, const DynValue& config,
                               TrainingCandidate& record) {
  if (terms.partners.empty() || !py_get_flag(config, "anticipatory_enabled", true)) return 1;
  const double min_bond = py_get_float(config, "anticipatory_min_bond", 50);
  std::vector<double> fills;
  for (const OptionPartner& partner : terms.partners) {
    // Both bounds are exclusive: a full bond already has its rainbow, and a bond of exactly
    // min_bond is still too low.
    if (partner.bond<kRainbowBond&& static_cast<double>(partner.bond)> min_bond) {
      fills.push_back(bond_fill(partner));
    }
  }
  const double fill = py_sum_floats(fills);
  if (!(fill > 0)) return 1;
  const double cap = py_get_float(config, "anticipatory_cap", 0.6);
  // Bonds of 60 and 70 that both pass the test above give 1.3 * 0.2 = 0.26, so a multiplier of
  // 1.26. The cap limits the bonus, not the whole multiplier.
  const double bonus = std::min(fill * py_get_float(config, "anticipatory_coefficient", 0.2), cap);
  record.anticipatory = py_round(1 + bonus, 2);
  return 1 + bonus;
}

}  // namespace

void failure_gate(const OptionTerms& terms, const TurnInputs& inputs, TrainingCandidate& record) {
  const DynValue& config = inputs.config;
  double limit = py_get_float(config, "max_failure_chance", 20);
  // The risky limit replaces the normal one, even when it is lower, and needs both the switch and
  // a large enough main gain. Only fail_ok reports the verdict; `gate` stays untouched.
  if (py_get_flag(config, "risky_training", false) &&
      terms.main_gain() >= py_get_float(config, "risky_min_stat_gain", 20)) {
    limit = py_get_float(config, "risky_max_failure_chance", 30);
  }
  record.facility = terms.facility;
  record.fail = terms.failure_rate;
  record.fail_ok = static_cast<double>(terms.failure_rate) <= limit;
  record.fail_threshold = limit;
}

void stat_cap_gate(const OptionTerms& terms, const TurnInputs& inputs, TrainingCandidate& record) {
  const i64 cap = inputs.stat_caps[stat_index(terms.facility)];
  const i64 current = inputs.stat(terms.facility);
  const double buffer_from = static_cast<double>(cap) -
                             py_get_float(inputs.config, "stat_cap_buffer", 100) -
                             finale_race_reserve(inputs.turn);
  // Comes before the switch below, so turning off disable_training_on_maxed_stat lifts the buffer
  // but not the cap itself.
  if (current >= cap) {
    record.gate = fmt::format("capped ({}/{})", current, cap);
    return;
  }
  if (!py_get_flag(inputs.config, "disable_training_on_maxed_stat", true)) return;
  // Reaching the buffer exactly counts as too close. With a cap of 1200, a buffer of 100 and a
  // reserve of 45 it starts at 1055, so a stat of 1040 with a gain of 15 is held back.
  if (static_cast<double>(current) + terms.main_gain() < buffer_from) return;

  // A rainbow may enter the buffer, but not for a stat already in over_buffer_stats. This function
  // only reads that list.
  if (terms.rainbow_count > 0 && !contains(inputs.over_buffer_stats, terms.facility)) {
    record.over_buffer = true;
  } else {
    record.gate = fmt::format("buffer ({}/{} eff-cap)", current,
                              py_int_to_i64(py_int_from_float(buffer_from)));
  }
}

double stat_gain_term(const OptionTerms& terms, const TurnInputs& inputs,
                      const std::vector<double>& targets) {
  double sum = 0;
  for (const Stat stat : kAllStats) {
    const double gain = terms.gains[stat_index(stat)];
    // Losses and stats without a positive target add nothing, which also keeps the division below
    // from a zero target.
    if (gain <= 0) continue;
    const double target = target_of(targets, stat);
    if (target <= 0) continue;

    const double percent_reached = static_cast<double>(inputs.stat(stat)) / target * 100;
    const double need = ratio_multiplier(percent_reached, inputs.config);
    const double priority = priority_factor(inputs, stat);
    const double level = level_factor(terms, inputs, stat);
    // A gain of 20 at half its target, for the first of five priorities, gives 20 * 2.0 * 3.5 =
    // 140 when the other two factors are 1.
    sum += gain * need * priority * level * main_stat_bonus(terms, inputs.config, stat);
  }
  return sum;
}

double level_factor(const OptionTerms& terms, const TurnInputs& inputs, Stat stat) {
  constexpr std::array kBoostByPriority = {0.75, 0.25, 0.1};
  constexpr double kSharePerLevel = 0.25;
  // At the summer camp every facility has the top level, so the level tells nothing.
  if (stat != terms.facility || inputs.summer_camp) return 1;
  if (!py_get_flag(inputs.config, "training_level_weighting", true)) return 1;
  const auto place = inputs.priority_of(stat);
  // The built-in size is the limit even for a configured list, so a fourth entry there is not
  // read.
  if (!place || *place >= kBoostByPriority.size()) return 1;
  const double boost = list_setting(inputs.config, "level_boost_factors", kBoostByPriority, *place);
  // Level 1 gives no boost. Level 5 of the first priority gives 0.75 * 4 * 0.25 + 1 = 1.75.
  return boost * (static_cast<double>(terms.level) - 1) * kSharePerLevel + 1;
}

double relationship_bar_total(const OptionTerms& terms, const TurnInputs& inputs) {
  std::vector<double> values;
  for (const OptionPartner& partner : terms.partners) {
    values.push_back(relationship_bar_value(partner, inputs));
  }
  return py_sum_floats(values);
}

double blended_option_value(const OptionTerms& terms, const TurnInputs& inputs, double stat_term,
                            TrainingCandidate& record) {
  constexpr double kFullRelationship = 14.4;
  const DynValue& config = inputs.config;
  // Scales the bonds to a percentage: a total of 7.2 becomes 50, and 14.4 or more becomes 100.
  const double bonds =
      std::min(relationship_bar_total(terms, inputs) / kFullRelationship * 100, 100.0);
  const double hints = hint_term(terms, config);
  record.rel = py_round(bonds, 1);
  record.misc = py_round(hints, 1);

  double value = 0;
  if (terms.partners.empty()) {
    value = py_get_float(config, "stat_weight_no_bars", 0.7) * stat_term;
  } else {
    // Options with partners weigh the stats less because the bonds add their own share. A stat
    // term of 140 with bonds at 50 gives 84 + 5, and a hint term of 50 adds 15.
    value = py_get_float(config, "stat_weight_with_bars", 0.6) * stat_term;
    value += bonds * py_get_float(config, "relationship_weight", 0.1);
  }
  return value + py_get_float(config, "misc_weight", 0.3) * hints;
}

double option_multiplier(const OptionTerms& terms, const TurnInputs& inputs,
                         TrainingCandidate& record) {
  const bool is_rainbow = terms.rainbow_count > 0;
  if (is_rainbow) record.rainbow = terms.rainbow_count;
  // Just one branch runs, so a rainbow option gets no anticipatory bonus and no record of one. The
  // rainbow multiplier is the same for one card as for three.
  const double multiplier = is_rainbow ? py_get_float(inputs.config, "rainbow_multiplier", 2)
                                       : anticipatory_multiplier(terms, inputs.config, record);
  record.mult = py_round(multiplier, 2);
  return multiplier;
}

double starved_stat_multiplier(Stat stat, const TurnInputs& inputs, TrainingCandidate& record) {
  const DynValue& config = inputs.config;
  if (!py_get_flag(config, "starved_stat_pull", false)) return 1;
  const double threshold = py_get_float(config, "starved_stat_threshold", 0.85);
  const double target = target_of(inputs.stat_targets, stat);
  if (!(target > 0)) return 1;
  const double reached = static_cast<double>(inputs.stat(stat)) / target;
  if (!(threshold > reached)) return 1;

  const double cap = py_get_float(config, "starved_stat_cap", 0.8);
  const double strength = py_get_float(config, "starved_stat_strength", 2.5);
  // At half the target the bonus would be 0.35 * 2.5 = 0.875, so the cap makes it 0.8. At 70
  // percent it is 0.375. The targets are those in inputs, not a list passed in as for
  // stat_gain_term.
  const double bonus = std::min((threshold - reached) * strength, cap);
  record.starved = py_round(1 + bonus, 2);
  return 1 + bonus;
}

double energy_weight(const TurnInputs& inputs) {
  return py_get_float(inputs.config, "energy_weight", 2);
}

double energy_term(const OptionTerms& terms, const TurnInputs& inputs, TrainingCandidate& record) {
  const auto vital = static_cast<double>(inputs.vital);
  const auto full = static_cast<double>(inputs.max_vital);
  const double after = vital + terms.energy;
  const bool hits_a_bound = after > full || !(after > 0);
  // Counts only what fits: at 90 of 100 energy, a gain of 20 is a change of 10. At 15, a cost of
  // 20 is a change of -15.
  const double change = (after > full ? std::max(full, 0.0) : std::max(0.0, after)) - vital;
  // A change that ends at a bound is noted as a whole number, others with one decimal.
  record.nrg = hits_a_bound ? DynValue(saturating_int(change)) : DynValue(py_round(change, 1));
  return change * energy_weight(inputs);
}

double skill_point_term(double sp_gain, const TurnInputs& inputs, TrainingCandidate& record) {
  constexpr double kLeastShare = 0.15;
  if (!(sp_gain > 0)) return 0;
  const double weight = py_get_float(inputs.config, "sp_weight", 0);
  // The default weight is 0, so skill points neither score nor appear in the record until the
  // preset gives them a weight.
  if (!(weight > 0)) return 0;

  // At least 1, so a soft cap of 0 can't cause a division by zero.
  const double plenty = std::max(py_get_float(inputs.config, "sp_soft_cap", 1200), 1.0);
  // Holding 600 of 1200 halves the worth. From 1020 on, the share stays at 0.15.
  const double share = std::max(1 - static_cast<double>(inputs.skill_point) / plenty, kLeastShare);
  const double term = weight * sp_gain * share;
  record.sp = py_round(sp_gain, 1);
  record.sp_val = py_round(term, 1);
  return term;
}

}  // namespace velmor::career
