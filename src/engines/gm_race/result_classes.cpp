// The two details of a drawn race result beyond the place: how far ahead or behind she finished,
// and how many of her skills fired, each an ordered-logit over five classes.
#include <algorithm>
#include <cmath>

#include "engines/gm_race/race_model.h"
#include "engines/network/dense_layers.h"
#include "platform/error.h"

namespace velmor::engines {
namespace {

// The length comes from beta, so features must hold at least as many values, in the order of the
// fitted weights.
double dot(const auto& beta, const auto& features) {
  double z = 0;
  for (std::size_t i = 0; i < beta.size(); ++i) z += beta[i] * features[i];
  return z;
}

// The bounds are those of distance_band in the place prediction; a change to one has to be made in
// the other. A distance of 1600 gives bit 1.
std::size_t distance_bit(i64 distance) {
  if (distance <= 1400) return 0;
  if (distance <= 1800) return 1;
  if (distance <= 2400) return 2;
  return 3;
}

}  // namespace

// q[j] is the chance of class j or lower, and neighbouring differences give the single classes. A
// larger z lowers the cumulative chances and so favours the later classes. Cut points -1, 0, 1, 2
// with z 0 give about 0.27, 0.23, 0.23, 0.15 and 0.12.
std::array<double, 5> ordered_logit5(const std::array<double, 4>& theta, double z) {
  std::array<double, 4> q{};
  for (std::size_t j = 0; j < 4; ++j) {
    q[j] = 1.0 / (1.0 + exp_f64(-std::clamp(theta[j] - z, -50.0, 50.0)));
  }
  q[0] = std::max(q[0], 0.0);
  // The running maximum keeps the differences from going negative if the cut points are out of
  // order: 0.3 followed by 0.2 becomes 0.3 twice, and the class between them gets zero.
  for (std::size_t j = 1; j < 4; ++j) q[j] = std::max(q[j], q[j - 1]);
  return {q[0], q[1] - q[0], q[2] - q[1], q[3] - q[2], 1 - q[3]};
}

std::array<double, 5> margin_class_probs(const GmRaceModel& model, const RacePrediction& prediction,
                                         const GmRaceQuery& query, i64 place) {
  if (!model.margin_present) {
    throw Error("RuntimeError", "the shipped tables carry the margin model");
  }
  // The bounds hold the log-odds within about 9.2 either way, so a sure win or a hopeless race
  // still gives a finite feature.
  const double p = std::clamp(prediction.place[0], 1e-4, 0.9999);
  const double logit = ln_f64(p / (1 - p));
  const double km = static_cast<double>(std::max<i64>(query.distance, 1)) / 1000;
  if (place < 2) {
    // An optional race is the baseline, with all three kind flags at zero.
    const std::array<double, 5> features{logit, km, query.kind == RaceKind::goddess ? 1.0 : 0.0,
                                         query.kind == RaceKind::finale ? 1.0 : 0.0,
                                         query.kind == RaceKind::goal ? 1.0 : 0.0};
    return ordered_logit5(model.margin_win.theta, dot(model.margin_win.beta, features));
  }
  // Second place is the baseline here: its three place flags are zero, and places 4 and 5 share
  // one flag.
  const std::array<double, 5> features{place == 3 ? 1.0 : 0.0, place == 4 || place == 5 ? 1.0 : 0.0,
                                       place >= 6 ? 1.0 : 0.0, logit, km};
  return ordered_logit5(model.margin_lose.theta, dot(model.margin_lose.beta, features));
}

std::array<double, 5> activation_band_probs(const GmRaceModel& model, const RaceEntrant& entrant,
                                            const GmRaceQuery& query,
                                            const SkillActivationCounts& counts, i64 place,
                                            i64 runners) {
  if (!model.activation_present) {
    throw Error("RuntimeError", "the shipped tables carry the activation model");
  }
  // The field is at least 2, because field - 1 is a divisor below.
  const i64 field = runners >= 3 ? std::min<i64>(runners, kMaxRunners) : 2;
  // A place of 0 counts as first, and one beyond the field is cut to last, so the relative place
  // does not pass 1. Fourth of 12 gives 3 / 11, about 0.27.
  const i64 at = place == 0 ? 1 : std::min(place, field);
  double stat_total = 0;
  for (std::size_t i = 10; i <= 14; ++i) stat_total += static_cast<double>(entrant[i]);
  const double passives = counts[0];
  const double actives = counts[1];
  // The order must match activation.beta, since dot pairs the two by position.
  const std::array<double, 12> features{
      passives,
      actives,
      counts[2],
      static_cast<double>(entrant[14]) / 1000,
      at == 1 ? 1.0 : 0.0,
      static_cast<double>(at - 1) / static_cast<double>(field - 1),
      static_cast<double>(std::max<i64>(query.distance, 1)) / 1000,
      stat_total / 1000,
      actives * actives / 10,
      ln_f64(1 + passives + actives),
      query.kind == RaceKind::finale ? 1.0 : 0.0,
      query.kind == RaceKind::goddess ? 1.0 : 0.0};
  return ordered_logit5(model.activation.theta, dot(model.activation.beta, features));
}

SkillActivationCounts skill_activation_counts(const GmRaceModel& model, const SkillActTable& table,
                                              const RaceEntrant& entrant, i64 distance, u8 dirt,
                                              const std::vector<i64>& skill_ids) {
  SkillActivationCounts counts{};
  if (skill_ids.empty()) {
    if (!model.activation_present) {
      throw Error("RuntimeError", "the shipped tables carry the activation model");
    }
    const auto n =
        static_cast<double>(std::max<i64>(entrant[18], 0) + std::max<i64>(entrant[19], 0) +
                            std::max<i64>(entrant[20], 0));
    // The split may be fractional: 10 learned skills with shares 0.5, 0.3 and 0.2 count as 5, 3
    // and 2.
    for (std::size_t i = 0; i < 3; ++i) counts[i] = n * model.fallback_shares[i];
    return counts;
  }
  const u8 distance_mask = static_cast<u8>(1u << distance_bit(distance));
  const i64 style = entrant[15] >= 1 && entrant[15] <= 4 ? entrant[15] : 2;
  const u8 style_mask = static_cast<u8>(1u << (style - 1));
  const u8 ground_mask = dirt == 1 ? 2 : 1;
  for (const i64 id : skill_ids) {
    const auto found = table.find(id);
    if (found == table.end()) {
      counts[1] += 1;
      continue;
    }
    const SkillActEntry& e = found->second;
    // The distance, the style and the ground must all be allowed; one missing bit puts the skill
    // in the third count, passive or not. Style 3 over 1600 on turf tests masks 4, 2 and 1.
    if ((e.distance_mask & distance_mask) == 0 || (e.style_mask & style_mask) == 0 ||
        (e.ground_mask & ground_mask) == 0) {
      counts[2] += 1;
    } else {
      counts[e.passive != 0 ? 0 : 1] += 1;
    }
  }
  return counts;
}

}  // namespace velmor::engines
