/*
 * Scores each offered training and picks the best one for the closing turns. final_push_pick calls
 * final_push_score per training, where add_partners and add_gains fill the summands of a
 * FinalPushScore and the preset adds its multipliers. Then only_wit_is_safe decides whether a Wit
 * training must win regardless of score. Preset numbers are read with a fallback, so a missing or
 * odd value leads to a default.
 */
#include "career/rules/final_push.h"

#include <algorithm>
#include <cmath>

#include "career/state/reply_readers.h"
#include "core/log/log.h"
#include "core/ranges.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

constexpr Logger kLog("mant");

// Finite, so the scores stay comparable and one is still picked when all trainings are vetoed.
constexpr double kVetoScore = -1'000'000'000;
constexpr double kSafeFailureRate = 20;

// The defaults are neutral, 0 for summands and 1 for factors, so a part that does not apply can be
// left alone. `training` points into the caller's list, which must outlive this.
struct FinalPushScore {
  const HomeCommand* training = nullptr;
  Stat facility = Stat::Speed;

  double base = 0;
  double stat = 0;
  double bond = 0;
  double hint = 0;
  double energy = 0;

  double pal = 1;
  double failure = 1;
  double wit_energy = 1;
  double extra = 1;
  bool vetoed = false;

  double score() const {
    // A veto needs its own value. Its weight of -1 makes `extra` 0 and the product 0, which would
    // still beat a training with a negative sum.
    if (vetoed) return kVetoScore;
    // Stat 30, bond 20, hint 4 and energy -6 add up to 48; a failure factor of 0.5 makes that 24.
    return (base + stat + bond + hint + energy) * pal * failure * wit_energy * extra;
  }
};

double stat_list_setting(const DynValue& preset, std::string_view key, Stat stat, double fallback) {
  return preset[key][stat_index(stat)].as_number().value_or(fallback);
}

// "score_value" has a row for each stretch of the career; the finale's is the fifth, or the last.
double finale_score_value(const DynValue& preset, size_t column, double fallback) {
  constexpr size_t kRows = 5;
  const DynArray& rows = preset["score_value"].items();
  if (rows.empty()) return fallback;
  // Three rows give the third, seven rows give the fifth.
  return rows[std::min(rows.size(), kRows) - 1][column].as_number().value_or(fallback);
}

// A gain counts in full up to 90 % of the stat's target, and not at all from the target on.
double target_damping(double reached) {
  struct Point {
    double reached;
    double factor;
  };
  constexpr Point kCurve[] = {{0.9, 1}, {0.95, 0.6}, {1, 0}};
  // Besides the shortcut, this keeps lower_bound from returning the first point, so that above[-1]
  // exists.
  if (reached <= kCurve[0].reached) return 1;
  const Point* above = std::ranges::lower_bound(kCurve, reached, {}, &Point::reached);
  if (above == std::end(kCurve)) return 0;
  // Linear between two points: 0.925 lies halfway from 0.9 to 0.95 and gives 0.8; 0.975 gives 0.3.
  const Point& below = above[-1];
  return below.factor + (above->factor - below.factor) * (reached - below.reached) /
                            (above->reached - below.reached);
}

double stat_gain_value(Stat stat, double gain, const MantTurnState& state, const DynValue& preset) {
  const double target = stat_list_setting(preset, "expect_attribute", stat, 1200);
  // A target of zero or less means no limit and avoids the division. With 1110 of 1200 reached the
  // ratio is 0.925, so a gain of 20 counts as 16 at multiplier 1.
  const double damping = target <= 0 ? 1 : target_damping(state.stats[stat_index(stat)] / target);
  return gain * stat_list_setting(preset, "stat_value_multiplier", stat, 1) * damping;
}

double energy_value(double change, const MantTurnState& state, const DynValue& preset) {
  constexpr size_t kEnergyColumn = 2;
  constexpr double kPlentyOfEnergy = 70;
  constexpr double kLossWithPlenty = 0.8;
  const double value = change * finale_score_value(preset, kEnergyColumn, 0.3);
  // With the default weight of 0.3, a loss of 20 is worth -6, or -4.8 when vital is at least 70.
  return change < 0 && state.vital >= kPlentyOfEnergy ? value * kLossWithPlenty : value;
}

double wit_energy_factor(double change, const MantTurnState& state) {
  constexpr double kWhenWasted = 0.6;
  constexpr double kLowVital = 50;
  constexpr double kWhenLow = 1.1;
  // Energy is wasted when the bar is already full or the gain would overflow it: 95 + 10 with a
  // maximum of 100 gives 0.6.
  if (state.vital >= state.max_vital || (change > 0 && state.vital + change > state.max_vital)) {
    return kWhenWasted;
  }
  return state.vital < kLowVital ? kWhenLow : 1;
}

void add_gains(FinalPushScore& scored, const MantTurnState& state, const DynValue& preset) {
  double energy_change = 0;
  for (const DynValue& row : scored.training->entry["params_inc_dec_info_array"].items()) {
    const i64 target = json_int(row["target_type"]).value_or(0);
    const double value = row["value"].as_number().value_or(0);
    if (const auto stat = stat_of_target(target)) {
      scored.stat += stat_gain_value(*stat, value, state, preset);
    } else if (target == kEnergyTarget) {
      energy_change += value;
      scored.energy += energy_value(value, state, preset);
    }
  }
  // Needs the sum over all energy rows, so it follows the loop. The factor touches Wit trainings
  // only.
  if (scored.facility == Stat::Wit) scored.wit_energy = wit_energy_factor(energy_change, state);
}

void add_partners(FinalPushScore& scored, const MantTurnState& state, const DynValue& preset) {
  constexpr size_t kHintColumn = 3;
  constexpr i64 kBorrowedCardPosition = 6;
  const DynValue& entry = scored.training->entry;
  const DynArray& hinting = entry["tips_event_partner_array"].items();
  for (const DynValue& value : entry["training_partner_array"].items()) {
    const std::optional<i64> id = json_int(value);
    if (!id) continue;
    const auto partner = std::ranges::find(state.partners, *id, &MantPartner::target_id);
    // Bond adds up per partner: three at kRainbowBond or above give 60 with the default of 20. A
    // partner missing from state.partners can still bring a hint or the pal factor.
    if (partner != state.partners.end() && partner->bond >= kRainbowBond) {
      scored.bond += stat_list_setting(preset, "special_training", scored.facility, 20);
    }
    if (std::ranges::find(hinting, id, json_int) != hinting.end()) {
      // Assigned, not added, so several hints on one training count once.
      scored.hint = finale_score_value(preset, kHintColumn, 4);
    }
    if (*id == kBorrowedCardPosition)
      scored.pal = preset["pal_card_multiplier"].as_number().value_or(1.1);
  }
}

FinalPushScore final_push_score(const HomeCommand& training, const MantTurnState& state,
                                const DynValue& preset) {
  constexpr double kHopelessFailureRate = 50;
  constexpr size_t kSeniorRow = 2;
  // The command id must belong to a training facility, since the result is dereferenced unchecked;
  // mant_offers lists no others.
  FinalPushScore scored{.training = &training, .facility = *training_stat(training.command_id)};
  scored.base = stat_list_setting(preset, "base_score", scored.facility, 0);
  add_partners(scored, state, preset);
  add_gains(scored, state, preset);
  if (preset["compensate_failure"] != 0) {
    // A 25 % failure rate halves the score, and from 50 % on the factor is 0.
    scored.failure = std::max(0.0, 1 - training.failure_rate / kHopelessFailureRate);
  }
  const double extra =
      preset["extra_weight"][kSeniorRow][stat_index(scored.facility)].as_number().value_or(0);
  scored.vetoed = extra == -1;
  // A weight of 0.25 gives 1.25; the clamp stops a weight of 3 at 2.
  scored.extra = std::clamp(1 + extra, 0.0, 2.0);
  return scored;
}

void log_score(const FinalPushScore& s) {
  kLog.info(
      "{}: score {:.2f} (base {:.2f}, stat {:.2f}, bond {:.2f}, hint {:.2f}, energy {:.2f}) "
      "failure "
      "{}% x pal {:.2f} x failure {:.2f} x wit-energy {:.2f} x extra {:.2f}{}",
      facility_name(s.facility), s.score(), s.base, s.stat, s.bond, s.hint, s.energy,
      s.training->failure_rate, s.pal, s.failure, s.wit_energy, s.extra,
      s.vetoed ? " (vetoed)" : "");
}

// True when vital is at or below the rest threshold, no recovery item is held, and each non-Wit
// training fails at 20 % or more. Exactly 20 % already counts as unsafe.
bool only_wit_is_safe(const std::vector<FinalPushScore>& scores, const MantTurnState& state,
                      const DynValue& preset) {
  return state.vital <= preset["rest_threshold"].as_number().value_or(kMantRestThreshold) &&
         !has_recovery_item(state) && std::ranges::none_of(scores, [](const FinalPushScore& s) {
           return s.facility != Stat::Wit && s.training->failure_rate < kSafeFailureRate;
         });
}

void log_choice(const FinalPushScore& chosen, bool forced, const MantTurnState& state) {
  const std::string_view facility = facility_name(chosen.facility);
  if (forced) {
    kLog.info(
        "Low energy ({}) with no recovery item and every non-Wit training at {}% failure or more: "
        "forcing {} ({:.2f})",
        state.vital, kSafeFailureRate, facility, chosen.score());
    return;
  }
  const auto items = active_training_items(state, chosen.facility);
  kLog.info("Selected {} ({:.2f}); active items: {}", facility, chosen.score(),
            items.empty() ? "none" : join(items, ", "));
}

}  // namespace

FinalPushPick final_push_pick(const std::vector<HomeCommand>& trainings, const MantTurnState& state,
                              const DynValue& preset, bool quiet) {
  std::vector<FinalPushScore> scores;
  DynObject by_facility;
  for (const HomeCommand& training : trainings) {
    // The reference is for this pass only, as the next emplace_back may move the elements.
    const FinalPushScore& scored = scores.emplace_back(final_push_score(training, state, preset));
    by_facility.set(facility_name(scored.facility), std::round(scored.score() * 100) / 100);
  }

  const bool forced = only_wit_is_safe(scores, state, preset);
  // The pair compares its flag first, so a forced Wit at 5 beats a Speed at 90. With no Wit on
  // offer the flags are equal and the score decides. An empty list would leave nothing to
  // dereference.
  const FinalPushScore& chosen =
      *std::ranges::max_element(scores, {}, [&](const FinalPushScore& s) {
        return std::pair(forced && s.facility == Stat::Wit, s.score());
      });
  if (!quiet) {
    kLog.info("Turn {} Training Evaluation", state.turn);
    std::ranges::for_each(scores, log_score);
    log_choice(chosen, forced, state);
  }
  return {chosen.training->entry, std::move(by_facility)};
}

}  // namespace velmor::career
