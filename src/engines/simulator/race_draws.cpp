/*
 * Turns race predictions into drawn results and prepares what a prediction reads of the trainee. A
 * race draw takes the place first, then the margin class and the activation band, because the
 * probabilities of both depend on the place. All draws of one race advance the generator passed
 * in, so changing their number or order changes every later result from it. Field sizes come from
 * a fixed count where the model has one, else from the program row, sometimes less a drawn number
 * of missing runners.
 */
#include "engines/simulator/race_draws.h"

#include <algorithm>

#include "engines/skill_book/skill_book.h"

namespace velmor::engines {
namespace {

// The first class whose running share exceeds u; the last when none does.
u8 ordered_class_draw(const std::array<double, 5>& p, double u) {
  double sum = 0;
  // Only four shares are summed; the fifth class takes whatever is left, including any shortfall
  // from rounding.
  for (u8 k = 0; k < 4; ++k) {
    sum += p[k];
    if (sum > u) return k;
  }
  return 4;
}

// A prediction with no runners counts as a field of one, so the place loops below have at least
// one place to visit.
i64 field_of(const RacePrediction& prediction) {
  return prediction.runners == 0 ? 1 : std::clamp<i64>(prediction.runners, 1, kMaxRunners);
}

// The margin class and the activation band of a drawn place: two draws, in that order.
std::array<u8, 2> draw_classes(const RacePrediction& prediction, const RaceDrawContext& context,
                               i64 place, SimRng& rng) {
  const auto margin = margin_class_probs(context.model, prediction, context.query, place);
  const u8 margin_class = ordered_class_draw(margin, sim_rng_uniform(rng));
  const auto activation = activation_band_probs(context.model, context.entrant, context.query,
                                                context.activation, place, prediction.runners);
  return {margin_class, ordered_class_draw(activation, sim_rng_uniform(rng))};
}

}  // namespace

i64 race_field_size(const GmFieldModel& field, const GmFieldProgram& row, SimRng& rng) {
  // Drawn before the early returns, so that each call uses exactly one number whether or not the
  // size is random.
  const double u = sim_rng_uniform(rng);
  if (auto fixed = gm_field_fixed_runners(field, row.id)) return std::clamp<i64>(*fixed, 2, 18);
  const bool may_run_short =
      std::find(field.missing_mobs_grades.begin(), field.missing_mobs_grades.end(), row.grade) !=
      field.missing_mobs_grades.end();
  if (!may_run_short || field.missing_mobs.empty()) return std::clamp<i64>(row.entry_num, 2, 18);

  double total = 0;
  for (const auto& [missing, weight] : field.missing_mobs) total += std::max(weight, 0.0);
  // The first entry stands when no weight is positive. Otherwise the last one is the starting
  // value, for a running sum that rounding keeps from passing u.
  i64 missing = field.missing_mobs.front().first;
  if (total > 0) {
    missing = field.missing_mobs.back().first;
    double sum = 0;
    for (const auto& [count, weight] : field.missing_mobs) {
      // Negative weights count as 0 here as in the total. With weights 3 and 1 and u 0.8, the sum
      // is 0.75 after the first entry and 1 after the second, which is chosen.
      sum += std::max(weight, 0.0) / total;
      if (sum > u) {
        missing = count;
        break;
      }
    }
  }
  // An entry number of 18 with 3 missing gives 15; 3 with 5 missing is raised to 0 and then to the
  // smallest field, 2.
  return std::clamp<i64>(std::max<i64>(row.entry_num - missing, 0), 2, 18);
}

RaceEntrant race_entrant_features(const SimState& state, const SkillBook* book) {
  const SimSnapshot& s = state.snapshot;
  // The order is fixed: the last three zeros are positions 18 to 20, which the loop below fills by
  // index, so inserting a feature before them means changing those indexes too.
  RaceEntrant e{s.proper_distance_short,
                s.proper_distance_mile,
                s.proper_distance_middle,
                s.proper_distance_long,
                s.proper_ground_turf,
                s.proper_ground_dirt,
                s.proper_running_style_nige,
                s.proper_running_style_senko,
                s.proper_running_style_sashi,
                s.proper_running_style_oikomi,
                s.stats[0],
                s.stats[1],
                s.stats[2],
                s.stats[3],
                s.stats[4],
                state.running_style,
                s.motivation,
                s.vital,
                0,
                0,
                0};
  if (book == nullptr) return e;
  const std::vector<u8>& learned = state.skill_state.learned;
  // A position in learned is the same position in the book's skills; the loop stops at the shorter
  // of the two.
  for (std::size_t at = 0; at < learned.size() && at < book->skills.size(); ++at) {
    if (learned[at] == 0) continue;
    const i64 rarity = book->skills[at].rarity;
    // Counts learned skills by rarity: below 2 at position 18, exactly 2 at 19, above 2 at 20.
    e[rarity == 2 ? 19 : rarity > 2 ? 20 : 18] += 1;
  }
  return e;
}

std::vector<i64> learned_skill_ids(const SimState& state, const SkillBook* book) {
  std::vector<i64> ids;
  if (book == nullptr) return ids;
  const std::vector<u8>& learned = state.skill_state.learned;
  for (std::size_t at = 0; at < learned.size() && at < book->skills.size(); ++at) {
    if (learned[at] != 0) ids.push_back(book->skills[at].id);
  }
  return ids;
}

// Draws a place within lo to hi, both included and counted from 1, as place k is read at index k -
// 1. The shares inside the range are scaled up to fill it.
RaceOutcome race_outcome_sample(const RacePrediction& prediction, const RaceDrawContext& context,
                                i64 lo, i64 hi, SimRng& rng) {
  const i64 a = field_of(prediction);
  lo = std::min(lo, a);
  hi = hi == 0 ? 1 : std::min(hi, a);
  // A range that is empty after cutting to the field, such as 5 to 3, is replaced by the whole
  // field.
  if (lo > hi) {
    lo = 1;
    hi = a;
  }
  double e = -0.0;
  for (i64 k = lo; k <= hi; ++k) e += prediction.place[static_cast<std::size_t>(k - 1)];

  RaceOutcome outcome;
  const double u1 = sim_rng_uniform(rng);
  if (e > 0) {
    outcome.place = hi;
    double sum = 0;
    for (i64 k = lo; k <= hi; ++k) {
      // Dividing by e makes the range add up to 1: shares of 0.1 and 0.3 become 0.25 and 0.75.
      sum += prediction.place[static_cast<std::size_t>(k - 1)] / e;
      if (sum > u1) {
        outcome.place = k;
        break;
      }
    }
  } else {
    // With no share in the range its places are equally likely: for 2 to 4 and u1 0.5, the product
    // 1.5 is cut to 1 and the place is 3.
    outcome.place =
        lo + std::min<i64>(hi - lo, static_cast<i64>(u1 * static_cast<double>(hi - lo + 1)));
  }
  const auto classes = draw_classes(prediction, context, outcome.place, rng);
  outcome.grade_a = classes[0];
  outcome.grade_b = classes[1];
  return outcome;
}

RaceResultDraw race_result_draw(const RacePrediction& prediction, const RaceDrawContext& context,
                                SimRng& rng) {
  const i64 n = field_of(prediction);
  RaceResultDraw result;
  // Last place is the result when the shares add up to less than u1; unlike race_outcome_sample,
  // this draw does not rescale them.
  result.place = n;
  const double u1 = sim_rng_uniform(rng);
  double sum = 0;
  for (i64 k = 1; k <= n; ++k) {
    sum += prediction.place[static_cast<std::size_t>(k - 1)];
    if (sum > u1) {
      result.place = k;
      break;
    }
  }
  const auto classes = draw_classes(prediction, context, result.place, rng);
  result.margin_class = classes[0];
  result.activation_class = classes[1];
  result.within_limit = static_cast<u64>(result.place) <= static_cast<u64>(prediction.needed_place);
  return result;
}

}  // namespace velmor::engines
