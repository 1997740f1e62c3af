/*
 * Scores the offered commands of a turn in rank points and returns the highest, with a reason that
 * names the two best. The reply is first read into a Trainee; remembered() then folds this turn's
 * best training into the memory that the caller keeps between turns. The Appraiser comes after
 * that, because its prices scale with the memory's reference and its camp lock depends on whether
 * a pal outing has been seen. Training is valued by its stat gains, while rest, outings and the
 * infirmary are valued as shares of a turn's worth, which makes them comparable.
 */
#include "career/decision/gl_engine.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "career/scoring/rank_points.h"
#include "career/state/career_calendar.h"
#include "career/state/commands.h"
#include "core/ranges.h"
#include "core/value/lenient.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

constexpr i64 kFullEnergy = 100;
constexpr double kPointsPerSkillPoint = 1.7;
constexpr double kHeldBackForCamp = -500;
// Lies below kHeldBackForCamp, so a rest or outing held back for the camp still ranks above a
// command of a type that is not scored.
constexpr double kNotAChoice = -999;

// Far beyond any number of the game, and small enough to add up safely.
constexpr i64 kLargestReading = 1'000'000'000;

// Clamping to a billion either way keeps later sums, such as a stat plus its gain, far from
// overflowing i64.
i64 reading(const DynValue& object, std::string_view key) {
  return std::clamp(json_value_as_int(object[key]), -kLargestReading, kLargestReading);
}

bool is_training(const DynValue& command) {
  return reading(command, "command_type") == kTrainingCommandType;
}

struct Gains {
  PerStat<i64> stats{};
  i64 energy = 0;
  i64 skill_points = 0;
};

// Rows with the same target add up, and rows for a target that is neither energy, skill points nor
// a stat are ignored. Values keep their sign, so a training's energy cost arrives here as a
// negative number.
Gains gains_of(const DynValue& command) {
  Gains gains;
  for (const DynValue& row : command["params_inc_dec_info_array"].items()) {
    const i64 target = reading(row, "target_type");
    const i64 value = reading(row, "value");
    if (target == kEnergyTarget) gains.energy += value;
    if (target == kSkillPointTarget) gains.skill_points += value;
    if (const auto stat = stat_of_target(target)) gains.stats[stat_index(*stat)] += value;
  }
  return gains;
}

struct Trainee {
  i64 turn = 0;
  i64 vital = 0;
  i64 motivation = 0;
  PerStat<i64> stats{};
  PerStat<i64> caps{};
  std::map<i64, i64> bonds;
  bool has_bad_condition = false;
};

Trainee trainee_read(const DynValue& chara_info) {
  constexpr i64 kNoCap = 9999;
  constexpr i64 kLastCurableEffect = 7;
  Trainee trainee{.turn = reading(chara_info, "turn"),
                  .vital = reading(chara_info, "vital"),
                  .motivation = reading(chara_info, "motivation")};
  for (size_t i = 0; i < kStatCount; ++i) {
    const i64 cap = reading(chara_info, fmt::format("max_{}", kStatKeys[i]));
    trainee.stats[i] = reading(chara_info, kStatKeys[i]);
    // A cap that reads as zero or less counts as no cap. Taken literally, it would cut each gain
    // down to nothing in gain_value and hold the pace target at zero.
    trainee.caps[i] = cap > 0 ? cap : kNoCap;
  }
  for (const DynValue& partner : chara_info["evaluation_info_array"].items()) {
    trainee.bonds[reading(partner, "target_id")] = reading(partner, "evaluation");
  }
  // One effect id from 1 to 7 is enough to set the flag, which is what makes the infirmary worth
  // anything in Appraiser::score.
  for (const i64 effect : json_int_list(chara_info["chara_effect_id_array"])) {
    trainee.has_bad_condition |= effect >= 1 && effect <= kLastCurableEffect;
  }
  return trainee;
}

// Where a stat should stand at the turns 0, 12, 24 and so on, and how hard it is pulled there.
struct Pace {
  double targets[7];
  double pull;
  double max_pull;
};

// The extra weight is the pull times the share of the target that is missing, up to max_pull.
// Speed reaches its limit of 1.6 when 30% behind (2 * 0.3 = 0.6), Wit its limit of 2 when 40%
// behind (2.5 * 0.4 = 1).
constexpr Pace kSpeedPace{{0, 336, 588, 840, 1134, 1417.5, 1638}, 2, 0.6};
constexpr Pace kWitPace{{0, 300, 450, 630, 930, 1275, 1575}, 2.5, 1};

// Interpolates the target between two checkpoints. For Speed at turn 18 the leg is 1, so the
// target is 336 + 252 * 6 / 12 = 462; a trainee at 400 is 62 short and gets 1 + 2 * 62 / 462,
// about 1.27.
double paced_weight(const Pace& pace, Stat stat, const Trainee& trainee) {
  constexpr i64 kTurnsPerLeg = 12;
  // Turn 12 still belongs to leg 0 and lands exactly on its end. The upper limit of 5 keeps
  // targets[leg + 1] inside the array of seven.
  const i64 leg =
      std::clamp<i64>((trainee.turn - 1) / kTurnsPerLeg, 0, std::ssize(pace.targets) - 2);
  const double rise = pace.targets[leg + 1] - pace.targets[leg];
  const double on_pace =
      pace.targets[leg] +
      rise * static_cast<double>(trainee.turn - leg * kTurnsPerLeg) / kTurnsPerLeg;
  const double target = std::min(on_pace, static_cast<double>(trainee.caps[stat_index(stat)]));
  const auto current = static_cast<double>(trainee.stats[stat_index(stat)]);
  // Being on or ahead of pace gives the plain weight of 1, not a lower one. The test for zero also
  // protects the division below.
  if (target <= 0 || target <= current) return 1;
  return 1 + std::min(pace.max_pull, pace.pull * (target - current) / target);
}

constexpr i64 kLastTurnBeforeFirstCamp = 36;

PerStat<double> stat_weights(const Trainee& trainee) {
  constexpr double kMinorStat = 0.85;
  constexpr double kEarlySpeed = 1.35;
  if (is_finale_turn(trainee.turn)) return {1, 1, 1, 1, 1};
  double speed = paced_weight(kSpeedPace, Stat::Speed, trainee);
  // A floor, not a fixed weight: a Speed stat far behind its pace can still weigh up to 1.6.
  if (trainee.turn <= kLastTurnBeforeFirstCamp) speed = std::max(speed, kEarlySpeed);
  return {speed, kMinorStat, kMinorStat, kMinorStat, paced_weight(kWitPace, Stat::Wit, trainee)};
}

// The rank points of a command's gains; a loss counts in full, whatever the weight.
double gain_value(const Gains& gains, const Trainee& trainee) {
  const PerStat<double> weights = stat_weights(trainee);
  double value = 0;
  for (size_t i = 0; i < kStatCount; ++i) {
    const i64 gain = gains.stats[i];
    const i64 current = trainee.stats[i];
    // Only the part of a gain that fits under the cap is paid: at 1190 with a cap of 1200, a gain
    // of 20 counts as 10. Points are the difference between two totals, so the same gain can be
    // worth more or less depending on where the stat stands.
    const i64 reached = gain > 0 ? std::min(trainee.caps[i], current + gain) : current + gain;
    const auto points = static_cast<double>(stat_rank_points(reached) - stat_rank_points(current));
    value += gain > 0 ? weights[i] * points : points;
  }
  return value + kPointsPerSkillPoint * static_cast<double>(gains.skill_points);
}

// The worth of the energy points from `from` up to `to`: the emptier the bar, the dearer.
double energy_points(i64 from, i64 to) {
  struct Band {
    i64 below;
    double worth;
  };
  constexpr Band kBands[] = {{30, 2.6}, {35, 2.0}, {45, 1.4}, {65, 1.0}};
  constexpr double kWorthWhenPlenty = 0.25;
  // Limits the loop to 1000 steps, since the bounds come from readings that may be as large as a
  // billion.
  constexpr i64 kWidestBar = 10 * kFullEnergy;
  double sum = 0;
  for (i64 point = from; point < std::min(to, from + kWidestBar); ++point) {
    // Finds the first band whose upper edge lies above the point, so 30 itself already falls in
    // the second band. From 28 to 33 the sum is 2 * 2.6 + 3 * 2.0 = 11.2. An empty range gives 0.
    const auto* band = std::ranges::upper_bound(kBands, point, {}, &Band::below);
    sum += band == std::end(kBands) ? kWorthWhenPlenty : band->worth;
  }
  return sum;
}

// Moves the reference a fifth of the way towards this turn's best training: 80 with a best of 120
// becomes 64 + 24 = 88. Asking again on the same turn leaves the reference as it is, so repeated
// asks do not count twice. Once a pal outing is seen, the flag stays set for the rest of the
// career.
GlEngineMemory remembered(const std::optional<GlEngineMemory>& before, const Trainee& trainee,
                          const DynArray& commands) {
  constexpr double kWithoutTraining = 100;
  std::optional<double> best;
  bool pal_outing = false;
  for (const DynValue& command : commands) {
    pal_outing |= reading(command, "command_id") == kPalOutingCommandId;
    // An empty optional orders below one that holds a value, so the first training is taken even
    // when its value is negative.
    if (is_training(command))
      best = std::max(best, std::optional(gain_value(gains_of(command), trainee)));
  }
  const double base = best.value_or(kWithoutTraining);

  // A turn number that runs backwards means that another career has begun, and the old memory is
  // dropped. The fresh one starts at this turn's base, so the smoothing returns that base
  // unchanged.
  const bool same_career = before && trainee.turn >= before->last_turn;
  const GlEngineMemory last = same_career ? *before : GlEngineMemory{-1, base, false};
  return {.last_turn = trainee.turn,
          .reference =
              trainee.turn == last.last_turn ? last.reference : 0.8 * last.reference + 0.2 * base,
          .pal_outing_seen = last.pal_outing_seen || pal_outing};
}

// The prices of one turn.
class Appraiser {
 public:
  // The lock needs all four conditions: a camp turn, a pal outing seen earlier or now, at least
  // normal mood, and a training with a failure rate under 30. The floor under the turn's worth
  // keeps recovery from becoming nearly worthless when recent trainings were poor.
  Appraiser(const Trainee& trainee, const GlEngineMemory& memory, const DynArray& commands)
      : trainee_(trainee),
        turn_worth_(std::max(memory.reference, kLeastTurnWorth)),
        camp_lock_(is_summer_camp(trainee.turn) && memory.pal_outing_seen &&
                   trainee.motivation >= kNormalMood &&
                   std::ranges::any_of(commands, is_safe_training)) {}

  // The camp lock covers rest and outings, but not the infirmary. Without a condition to cure the
  // infirmary scores 0, which still beats a training whose score is negative.
  double score(const DynValue& command) const {
    switch (reading(command, "command_type")) {
      case kTrainingCommandType: return training(command);
      case kRestCommandType: return camp_lock_ ? kHeldBackForCamp : rest();
      case kOutingCommandType: return camp_lock_ ? kHeldBackForCamp : outing(command);
      case kInfirmaryCommandType: return trainee_.has_bad_condition ? 2 * turn_worth_ : 0;
      default: return kNotAChoice;
    }
  }

 private:
  static constexpr double kLeastTurnWorth = 45;
  static constexpr i64 kNormalMood = 3;

  static bool is_safe_training(const DynValue& command) {
    constexpr i64 kUnsafeFrom = 30;
    return is_training(command) && reading(command, "failure_rate") < kUnsafeFrom;
  }

  // A failure loses the turn, a few stats, and half the time a step of mood.
  double training(const DynValue& command) const {
    // Weighs success and failure by the failure rate, while the energy change applies either way.
    // With a rate of 20, a success worth 100, a failure costing 150 and energy worth -20, the
    // score is 80 - 30 - 20 = 30. The mood at stake is the step just below the present one, hence
    // motivation - 1.
    constexpr double kStatsLostOnFailure = 30;
    const Gains gains = gains_of(command);
    const double risk = static_cast<double>(reading(command, "failure_rate")) / 100;
    const double success = gain_value(gains, trainee_) + bonds(command) + hints(command);
    const double failure = 0.5 * mood_horizon() * mood_step(trainee_.motivation - 1) + turn_worth_ +
                           kStatsLostOnFailure;
    return success * (1 - risk) - risk * failure + energy(gains.energy);
  }

  double rest() const {
    constexpr i64 kEnergy = 50;
    return energy(kEnergy) + relief(kEnergy);
  }

  double outing(const DynValue& command) const {
    constexpr i64 kPalEnergy = 55;
    constexpr double kPalStory = 0.125;
    const i64 id = reading(command, "command_id");
    // The pal outing gets the low-energy bonus directly, without the test in relief(), and its
    // score has no mood part.
    if (id == kPalOutingCommandId)
      return energy(kPalEnergy) + kPalStory * turn_worth_ + low_energy_bonus();
    // With a gain of 15, relief() comes to 0: reaching 55 takes at least 40 energy, where the
    // low-energy bonus has already ended.
    const i64 gain = id == kCampOutingCommandId ? 40 : 15;
    return energy(gain) + mood_step(trainee_.motivation) * mood_horizon() + relief(gain);
  }

  double bonds(const DynValue& command) const {
    constexpr i64 kDeckSize = 6;
    const i64 turn = trainee_.turn;
    if (turn > kLastClassicTurn) return 0;
    const double per_card = turn <= kLastJuniorTurn            ? 12
                            : turn <= kLastTurnBeforeFirstCamp ? 18
                                                               : 6;
    double sum = 0;
    for (const i64 partner : json_int_list(command["training_partner_array"])) {
      // A partner without a bond entry is treated as already at kRainbowBond and adds nothing.
      if (partner <= kDeckSize && value_or(trainee_.bonds, partner, kRainbowBond) < kRainbowBond) {
        sum += per_card;
      }
    }
    return sum;
  }

  double hints(const DynValue& command) const {
    constexpr double kPerHint = 20;
    const auto count = static_cast<double>(command["tips_event_partner_array"].items().size());
    // The facility term is added outside the condition because it has its own last turn.
    return (trainee_.turn <= kLastClassicTurn ? kPerHint * count : 0) + facility_levelling(command);
  }

  // Early on, the Speed and Wit facilities should gain a level every twelve turns.
  double facility_levelling(const DynValue& command) const {
    constexpr i64 kLastTurn = 40;
    constexpr double kPerLevel = 0.35;
    if (trainee_.turn > kLastTurn || !is_one_of(reading(command, "command_id") % 100, 1, 6))
      return 0;
    // The wanted level climbs from 1 to 4 by turn 36. At turn 24 it is 3, so a level 1 facility is
    // 2 behind and adds 0.7 of a turn's worth. A facility at or above the wanted level costs
    // nothing.
    const double wanted = std::min(static_cast<double>(trainee_.turn) / 12, 3.0) + 1;
    const double behind = wanted - static_cast<double>(reading(command, "level"));
    return kPerLevel * turn_worth_ * std::clamp(behind, 0.0, 2.0);
  }

  // Energy is dearer when a summer camp is near.
  double energy(i64 change) const {
    constexpr double kPointsPerTurn = 75;
    const double season = summer_camp_begins_within(trainee_.turn, 4) ? 1.4 : 1;
    const i64 vital = trainee_.vital;
    // A gain stops at 100 and a loss at 0, so energy that would spill over has no price. Resting
    // at 60 pays 5 * 1.0 + 35 * 0.25 = 13.75 points; spending 20 from 40 costs 10 * 2.6 + 5 * 2.0
    // + 5 * 1.4 = 43. These hold as they are when a turn is worth 75, and scale with it otherwise.
    const double points = change > 0 ? energy_points(vital, std::min(vital + change, kFullEnergy))
                                     : -energy_points(std::max<i64>(vital + change, 0), vital);
    return season * points * turn_worth_ / kPointsPerTurn;
  }

  double low_energy_bonus() const {
    constexpr i64 kLowBelow = 40;
    return trainee_.vital < kLowBelow && trainee_.turn <= kLastClassicTurn ? 0.5 * turn_worth_ : 0;
  }

  // The low-energy bonus, for a recovery that is enough to train on.
  double relief(i64 gain) const {
    constexpr i64 kEnoughToTrain = 55;
    // A rest at 20 energy reaches 70 and earns the bonus; at 4 it only reaches 54 and does not.
    return trainee_.vital + gain >= kEnoughToTrain ? low_energy_bonus() : 0;
  }

  // The worth of the step of mood above this one.
  double mood_step(i64 from) const {
    if (from < kNormalMood) return 1.3 * turn_worth_;
    if (from == kNormalMood) return turn_worth_;
    return from == kNormalMood + 1 ? 0.6 * turn_worth_ : 0;
  }

  // Mood pays over the turns that are left, and most in a summer camp.
  double mood_horizon() const {
    // Full value until twelve turns before the end, then falling evenly: with six turns left, mood
    // counts half.
    const double left = std::min(static_cast<double>(kLastCareerTurn - trainee_.turn) / 12, 1.0);
    return summer_camp_begins_within(trainee_.turn, 2) ? left * 1.5 : left;
  }

  // Held by reference, so the trainee must outlive the appraiser.
  const Trainee& trainee_;
  double turn_worth_;  // what a turn of training is worth at present
  bool camp_lock_;     // camp turns are too good to spend on recovering
};

}  // namespace

std::optional<ReasonedCommand> gl_engine_decide(const DynValue& chara_info,
                                                const DynArray& commands,
                                                std::optional<GlEngineMemory>& memory) {
  // Leaves the memory untouched, and guarantees that options[1] exists below.
  if (commands.size() < 2) return std::nullopt;
  const Trainee trainee = trainee_read(chara_info);
  memory = remembered(memory, trainee, commands);

  struct Option {
    // Points into the caller's list, which must stay unchanged until the winner is copied into the
    // result.
    const DynValue* command;
    double score;
  };
  const Appraiser appraiser(trainee, *memory, commands);
  std::vector<Option> options;
  for (const DynValue& command : commands) {
    // Rounding comes before sorting, so 80.4 and 79.6 tie at 80. The stable sort then keeps the
    // order of the command list, and the earlier command wins.
    options.push_back({&command, std::round(appraiser.score(command))});
  }
  std::ranges::stable_sort(options, std::greater{}, &Option::score);

  const Option& best = options[0];
  const Option& next = options[1];
  return ReasonedCommand{
      *best.command, fmt::format("{}: {} {} | {} {}", kGlEngineLabel, command_label(*best.command),
                                 best.score, command_label(*next.command), next.score)};
}

}  // namespace velmor::career
