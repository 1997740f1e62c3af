/*
 * Scores one training option as a weighted sum of stat gains, bond progress and skill extras,
 * multiplied by a rainbow factor and a facility level factor. galaxy_engine_read builds the
 * complete settings, which galaxy_option_score then expects to be given. An option that fails the
 * failure gate or whose facility's stat is capped leaves early with a skip reason. Several
 * settings choose between the sources "velmor" and "galaxy" for targets, caps and rainbow counts.
 */
#include "career/scoring/galaxy_score.h"

#include <algorithm>

#include "career/scoring/score_terms.h"
#include "core/value/value.h"
#include "roster/presets/training_engine.h"
#include "roster/profiles/distance_targets.h"

namespace velmor::career {
namespace {

constexpr i64 kAbsoluteCap = 1200;

// Sums over an option's partners. near_rainbow counts just those below the rainbow bond but at or
// above the minimum fill.
struct BondTerms {
  double fill = 0;  // in units of the bond at which a partner turns rainbow
  i64 rainbow = 0;
  double near_rainbow = 0;
};

// These keys are also the list of accepted settings: galaxy_engine_read ignores a preset key that
// is not here.
DynObject galaxy_defaults() {
  return {{"weight_stat_efficiency", 0.6},
          {"weight_relationship", 0.1},
          {"weight_misc", 0.3},
          {"weight_stat_efficiency_no_rel", 0.7},
          {"weight_misc_no_rel", 0.3},
          {"rainbow_bonus_multiplier", 2.0},
          {"rainbow_normal_multiplier", 1.5},
          {"no_rainbow_multiplier", 1.0},
          {"rainbow_bonus_enabled", false},
          {"anticipatory_cap", 1.6},
          {"anticipatory_per_bar", 0.2},
          {"anticipatory_max_bonus", 0.6},
          {"anticipatory_min_fill", 0.1},
          {"enable_level_weighting", true},
          {"level_weighted_top_n", 3},
          {"level_mult_max_rank1", 1.75},
          {"level_mult_max_rank2", 1.25},
          {"level_mult_max_rank3", 1.1},
          {"stat_cap_buffer", 100},
          {"stat_cap_absolute", kAbsoluteCap},
          {"bond_threshold_rainbow", kRainbowBond},
          {"misc_sp_rate", 1.0},
          {"misc_hint_rate", 8.0},
          {"overshoot_rate", 0.25},
          {"priority_fade", 0.12},
          {"priority_floor", 0.4},
          {"cap_source", "velmor"},
          {"target_source", "galaxy"},
          {"rainbow_detection", "galaxy"}};
}

bool is_set_to(const DynValue& setting, std::string_view word) {
  return to_lower(py_str(setting)) == word;
}

i64 absolute_cap(const DynValue& settings) {
  return py_int_or(settings["stat_cap_absolute"], kAbsoluteCap);
}

// Uses the fixed table for the distance unless target_source is "velmor", which takes the targets
// from the inputs, cut to whole numbers.
PerStat<i64> galaxy_targets(const TurnInputs& inputs, const DynValue& settings) {
  if (!is_set_to(settings["target_source"], "velmor")) {
    return roster::kBaseTargetsByDistance[static_cast<size_t>(inputs.target_distance)];
  }
  PerStat<i64> targets{};
  // The list may be shorter than the number of stats. A stat without an entry keeps target 0,
  // which galaxy_stat_efficiency pays at the overshoot rate.
  for (size_t i = 0; i < std::min(kStatCount, inputs.stat_targets.size()); ++i) {
    targets[i] = py_int_to_i64(py_int_from_float(inputs.stat_targets[i]));
  }
  return targets;
}

// A stat counts as capped a buffer's width early: with a cap of 1200 and a buffer of 100, from
// 1100 on. A cap of 0 means no cap.
bool is_stat_capped(Stat stat, const TurnInputs& inputs, const DynValue& settings) {
  const i64 absolute = absolute_cap(settings);
  const i64 cap =
      is_set_to(settings["cap_source"], "galaxy") ? absolute : inputs.stat_caps[stat_index(stat)];
  if (cap == 0) return false;
  // The wider type keeps the subtraction from overflowing on an extreme buffer. A buffer larger
  // than the cap gives a threshold of 0 rather than a negative one.
  const i128 capped_from = i128{cap} - py_int_or_zero(settings["stat_cap_buffer"]);
  return inputs.stat(stat) >= std::max<i128>(capped_from, 0);
}

// Each gain is scaled by the share of the target still open and by the target's size against the
// absolute cap. With a gain of 20, a target of 600, a current 300 and a cap of 1200, that is 20 *
// 0.5 * 0.5 = 5. At or past the target, or without one, the gain earns the overshoot rate instead:
// 20 * 0.25 = 5.
double galaxy_stat_efficiency(const OptionTerms& terms, const PerStat<i64>& targets,
                              const TurnInputs& inputs, const DynValue& settings) {
  // At least 1, because the targets are divided by it.
  const auto scale = static_cast<double>(std::max<i64>(absolute_cap(settings), 1));
  const double fade = py_float(settings["priority_fade"]);
  const double floor = py_float(settings["priority_floor"]);
  const double overshoot = py_float(settings["overshoot_rate"]);

  double sum = 0;
  for (const Stat stat : kAllStats) {
    const double gain = terms.gains[stat_index(stat)];
    if (!(gain > 0)) continue;
    const auto target = static_cast<double>(targets[stat_index(stat)]);
    const auto current = static_cast<double>(inputs.stat(stat));
    const double value = target > 0 && current < target
                             ? gain * ((target - current) / target) * std::min(target / scale, 1.0)
                             : gain * overshoot;
    const auto place = inputs.priority_of(stat);
    // Places count from 0, so the first priority keeps its full value and, at a fade of 0.12, the
    // second keeps 0.88. The floor stops the fade and also serves stats without a priority.
    sum += value * (place ? std::max(floor, 1 - static_cast<double>(*place) * fade) : floor);
  }
  return sum;
}

BondTerms galaxy_bond_terms(const OptionTerms& terms, const DynValue& settings) {
  BondTerms bonds;
  if (terms.partners.empty()) return bonds;
  // At least 1, so that a threshold of 0 or less cannot break the division below.
  const i64 full = std::max<i64>(py_int_or(settings["bond_threshold_rainbow"], kRainbowBond), 1);
  const double min_fill = py_float(settings["anticipatory_min_fill"]);
  for (const OptionPartner& partner : terms.partners) {
    // Not capped at 1: with a threshold of 80, a bond of 60 adds 0.75 and a bond of 100 adds 1.25.
    const double fill = static_cast<double>(partner.bond) / static_cast<double>(full);
    bonds.fill += fill;
    if (partner.bond >= full) {
      ++bonds.rainbow;
    } else if (fill >= min_fill) {
      bonds.near_rainbow += fill;
    }
  }
  // Replaces the count alone; fill and near_rainbow still come from the bonds.
  if (is_set_to(settings["rainbow_detection"], "velmor")) bonds.rainbow = terms.rainbow_count;
  return bonds;
}

// One rainbow partner or several give the same multiplier. Without any, partners close to it earn
// a smaller bonus: a near_rainbow of 2.4 at 0.2 per bar gives 1.48, while 4.0 would give 0.8, is
// held to 0.6 and ends at 1.6.
double galaxy_rainbow_multiplier(const BondTerms& bonds, const DynValue& settings) {
  if (bonds.rainbow > 0) {
    const bool boosted = settings["rainbow_bonus_enabled"].truthy();
    return py_float(settings[boosted ? "rainbow_bonus_multiplier" : "rainbow_normal_multiplier"]);
  }
  if (!(bonds.near_rainbow > 0)) return py_float(settings["no_rainbow_multiplier"]);
  const double max_bonus = py_float(settings["anticipatory_max_bonus"]);
  const double bonus =
      std::min(bonds.near_rainbow * py_float(settings["anticipatory_per_bar"]), max_bonus);
  return std::min(1 + bonus, py_float(settings["anticipatory_cap"]));
}

// Moves from 1 toward the maximum of the stat's priority place, a quarter of the way per level
// above the first. At level 3 with a maximum of 1.75 that is 1 + 0.5 * 0.75 = 1.375; level 5
// reaches the maximum.
double galaxy_level_multiplier(const OptionTerms& terms, const TurnInputs& inputs,
                               const DynValue& settings) {
  constexpr double kSharePerLevel = 0.25;
  if (!settings["enable_level_weighting"].truthy() || terms.level < 2) return 1;
  const auto place = inputs.priority_of(terms.facility);
  if (!place || static_cast<i64>(*place) >= py_int(settings["level_weighted_top_n"])) return 1;

  const double at_top_level[] = {py_float(settings["level_mult_max_rank1"]),
                                 py_float(settings["level_mult_max_rank2"]),
                                 py_float(settings["level_mult_max_rank3"])};
  // There are maxima for three places, so a larger level_weighted_top_n boosts no further stats.
  if (*place >= std::size(at_top_level)) return 1;
  const double share = std::min(static_cast<double>(terms.level - 1) * kSharePerLevel, 1.0);
  return 1 + share * (at_top_level[*place] - 1);
}

double weighted_value(double efficiency, double bond_fill, double misc, bool has_partners,
                      const DynValue& settings) {
  const auto weight = [&](std::string_view key) { return py_float(settings[key]); };
  if (!has_partners) {
    const double stats = efficiency * weight("weight_stat_efficiency_no_rel");
    return stats + misc * weight("weight_misc_no_rel");
  }
  const double stats = efficiency * weight("weight_stat_efficiency");
  // The factor 100 brings fill to the scale of the other terms: a fill of 1.5 at weight 0.1 adds
  // 15.
  const double bonds = bond_fill * weight("weight_relationship") * 100;
  return stats + bonds + misc * weight("weight_misc");
}

// Clears the terms and names the reason, but keeps what the record already holds, such as the
// level.
TrainingCandidate skipped(TrainingCandidate record, std::string_view why) {
  record.skipped = why;
  record.rainbow = 0;
  record.stat = record.rel = record.misc = 0.0;
  record.mult = 1.0;
  return record;
}

}  // namespace

DynValue galaxy_engine_read(const DynValue& preset) {
  DynObject settings = galaxy_defaults();
  // The preset's own block wins when it is truthy; otherwise the one inside the scoring block is
  // used.
  const DynValue& own =
      py_or(preset.get("galaxy_engine"), preset[roster::kScoringBlock]["galaxy_engine"]);
  // A null leaves the default standing, so each default key keeps a value that the scorers can
  // read without a fallback.
  for (const auto& [key, value] : own.members()) {
    if (settings.contains(key) && !value.is_null()) settings.set(key, value);
  }
  return settings;
}

TrainingCandidate galaxy_option_score(const DynValue& command, const TurnInputs& inputs,
                                      const DynValue& settings) {
  const OptionTerms terms = training_option_terms(command, inputs);
  const PerStat<i64> targets = galaxy_targets(inputs, settings);
  TrainingCandidate record{.mode = ScoringMode::Galaxy, .lvl = terms.level};
  failure_gate(terms, inputs, record);
  // Checked before the cap, so an option that fails both is reported as "failure_too_high".
  if (!record.fail_ok) return skipped(std::move(record), "failure_too_high");
  if (is_stat_capped(terms.facility, inputs, settings)) {
    return skipped(std::move(record), "stat_capped");
  }

  const double efficiency = galaxy_stat_efficiency(terms, targets, inputs, settings);
  const BondTerms bonds = galaxy_bond_terms(terms, settings);
  const double skill_points = terms.sp_gain * py_float(settings["misc_sp_rate"]);
  const double misc =
      skill_points + static_cast<double>(terms.hint_count) * py_float(settings["misc_hint_rate"]);
  const double value =
      weighted_value(efficiency, bonds.fill, misc, !terms.partners.empty(), settings);
  const double rainbow = galaxy_rainbow_multiplier(bonds, settings);
  const double level = galaxy_level_multiplier(terms, inputs, settings);

  // Uses the unrounded factors; the rounded fields below are for the record and do not feed the
  // score.
  record.score = value * rainbow * level;
  record.rainbow = bonds.rainbow;
  record.stat = py_round(efficiency, 2);
  record.rel = py_round(bonds.fill, 2);
  record.misc = py_round(misc, 2);
  record.mult = py_round(rainbow, 2);
  record.lvlmult = py_round(level, 2);
  record.partners = std::ssize(terms.partners);
  record.near = py_round(bonds.near_rainbow, 2);
  record.nrg = terms.energy;
  return record;
}

}  // namespace velmor::career
