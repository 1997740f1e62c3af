/*
 * Prices the options of an event by reading their reward rows against the trainee's present state.
 * event_options_score finds the rows of an option by its key and averages their row_score, which
 * wraps each entry of a row in a Gain, has gain_worth price it and adds up the resulting Worth.
 * Points are what counts in the end; growth and the slow metabolism flag travel beside them
 * because the row bonus can be judged only once the whole row is summed. Nothing is kept between
 * calls.
 */
#include "career/events/event_scorer.h"

#include <algorithm>
#include <cmath>

#include "career/events/event_options.h"
#include "career/state/conditions.h"
#include "core/ranges.h"
#include "core/value/value.h"
#include "core/value/whole_number.h"

namespace velmor::career {
namespace {

// Points per unit.
constexpr double kMoodGainLow = 12.0;  // Also the cost of a lost level.
constexpr double kMoodGainTop = 0.5;
constexpr double kEnergyGainLow = 1.0;
constexpr double kEnergyGainHigh = 0.3;
constexpr double kEnergyLoss = 0.6;
constexpr double kSkillPointWeight = 0.4;
constexpr double kFanWeight = 0.002;
constexpr double kBondWeight = 0.3;
constexpr double kHalfWeight = 0.5;

// Points per occurrence.
constexpr double kSkillPointsVaries = 8.0;
constexpr double kVariesValue = 10.0;
constexpr double kHintBase = 6.0;
constexpr double kStatusGain = 15.0;
constexpr double kCureValue = 30.0;  // Also what an outing or a support's event chain is worth.
constexpr double kCureIdle = 1.0;
constexpr double kRiskMajor = 40.0;
constexpr double kRiskMinor = 10.0;

// A rich meal is worth the chance of a slow metabolism: its growth earns that cost back.
constexpr double kRowBonusThreshold = 30.0;
constexpr double kRowBonus = 10.0;

constexpr double kLowEnergyPercent = 50.0;
constexpr double kBestMood = 5;

// The worth of one gain or the sum over a row. The loss cases fill in points alone, so they lower
// the score without lowering the growth that row_score tests for its bonus.
struct Worth {
  double points = 0;
  double growth = 0;  // The part of the points that is lasting strength.
  bool risks_slow_metabolism = false;
};

Worth growth(double points) { return {.points = points, .growth = points}; }

// A value is read only by the kinds that use it, so only there is a malformed one an error.
class Gain {
 public:
  explicit Gain(const DynValue& gain) : gain_(gain) {}

  GainKind kind() const { return static_cast<GainKind>(integer("display_id")); }
  // The first value is an id for some kinds and a quantity for others: read as a subject it must
  // be an integer, read through count() it may be a fraction.
  i64 subject() const { return integer("effect_value_0"); }
  double count() const { return number("effect_value_0"); }
  double amount() const { return number("effect_value_1"); }
  // For the kinds without a subject, which the game writes in either value.
  double only_amount() const { return count() != 0 ? count() : amount(); }

 private:
  // An absent value reads as 0, while one that is present but not whole throws and ends the
  // scoring call.
  i64 integer(std::string_view key) const {
    if (gain_[key].is_null()) return 0;
    if (const std::optional<i64> value = whole_number_of(gain_[key])) return *value;
    throw value_error(fmt::format("{} is not an integer", key));
  }

  double number(std::string_view key) const {
    if (gain_[key].is_null()) return 0;
    if (const std::optional<double> value = number_of_value(gain_[key])) return *value;
    throw value_error(fmt::format("{} is not a number", key));
  }

  // Borrowed, so a Gain must not outlive the row entry it reads; row_score makes one for a single
  // gain_worth call.
  const DynValue& gain_;
};

// A gain counts by the room that is left below the expected value; a loss always counts in full.
Worth stat_change_worth(const EventStateView& trainee, Stat stat, double change) {
  const size_t i = stat_index(stat);
  if (change <= 0) return {trainee.priority_weight[i] * change};
  const double goal = trainee.expected[i];
  // With 600 of an expected 1200 the room is 0.5, so +20 at weight 1 is worth 10 points, while -20
  // costs the full 20. At or past the goal the room is 0. A goal of 0 leaves no room either, and
  // testing for it first avoids the division.
  const double room = goal > 0 ? std::max(0.0, 1 - trainee.stats[i] / goal) : 0.0;
  return growth(trainee.priority_weight[i] * change * room);
}

Worth change_worth(const EventStateView& trainee, i64 target, double change) {
  if (const std::optional<Stat> stat = stat_of_target(target)) {
    return stat_change_worth(trainee, *stat, change);
  }
  switch (target) {
    case kEnergyTarget:
      if (change <= 0) return {change * kEnergyLoss};
      // The energy before the gain sets the rate: +20 is worth 20 points at 49 percent but 6 at
      // 50.
      return {change *
              (trainee.energy_percent < kLowEnergyPercent ? kEnergyGainLow : kEnergyGainHigh)};
    case kMoodTarget:
      // A rise from the best mood earns next to nothing, but a loss costs the full rate even
      // there: -1 is -12 points.
      return {change *
              (change > 0 && trainee.motivation >= kBestMood ? kMoodGainTop : kMoodGainLow)};
    case kSkillPointTarget:
      return change > 0 ? growth(change * kSkillPointWeight) : Worth{change * kSkillPointWeight};
    default: return {};
  }
}

Worth token_worth(const EventStateView& trainee, i64 token, double amount) {
  if (!trainee.live || token < 1 || token > std::ssize(*trainee.live)) return {};
  const auto [value, ceiling] = (*trainee.live)[static_cast<size_t>(token - 1)];
  // The divisor is at least 1, so a ceiling of 0 cannot divide by zero. With 500 of 1000 held, 10
  // more tokens give 0.5 * 10 * 0.5 = 2.5 points.
  return growth((1 - value / std::max(ceiling, 1.0)) * amount * kHalfWeight);
}

bool has_bad_condition(const EventStateView& trainee) {
  return std::ranges::any_of(trainee.chara_effect_ids,
                             [](i64 id) { return bad_condition_name(id).has_value(); });
}

// The kind is cast from the row's number without a check, so a number that fits no case leaves the
// switch and is worth nothing instead of throwing.
Worth gain_worth(const EventStateView& trainee, const Gain& gain) {
  switch (gain.kind()) {
    case GainKind::Raise: return change_worth(trainee, gain.subject(), gain.amount());
    case GainKind::Lower: return change_worth(trainee, gain.subject(), -gain.amount());
    case GainKind::Fans: return {gain.amount() * kFanWeight};
    case GainKind::Bond: return {gain.amount() * kBondWeight};
    case GainKind::OtherBond: return {gain.amount() * kHalfWeight};
    // Taking the absolute value first makes this a loss whichever sign the row carries.
    case GainKind::BondLoss: return {-std::abs(gain.amount()) * kBondWeight};
    // An amount of 3 gives 9 points, of which the base of 6 counts as growth.
    case GainKind::SkillHint: return {.points = gain.amount() + kHintBase, .growth = kHintBase};
    case GainKind::SomeSkillPoints: return growth(kSkillPointsVaries);
    case GainKind::GoodCondition: return {kStatusGain};
    case GainKind::BadCondition:
      if (gain.subject() != kSlowMetabolism) return {-kRiskMajor};
      // Other bad conditions cost 40. This one costs 10 and raises the flag by which row_score can
      // give those 10 back.
      return {.points = -kRiskMinor, .risks_slow_metabolism = true};
    case GainKind::Cure:
      return {contains(trainee.chara_effect_ids, gain.subject()) ? kCureValue : kCureIdle};
    case GainKind::CureAll:
    case GainKind::CureSome: return {has_bad_condition(trainee) ? kCureValue : kCureIdle};
    case GainKind::UnlockOuting: return {kCureValue};
    case GainKind::ChainEnds:
      return {contains(trainee.support_card_ids, trainee.chara_id) ? -kCureValue : -kRiskMinor};
    // Unlike a raise of one stat, this ignores priority and room: the amount simply counts once
    // for every stat.
    case GainKind::AllStats: return growth(gain.only_amount() * static_cast<double>(kStatCount));
    case GainKind::RandomStats: return growth(gain.count() * gain.amount());
    case GainKind::RandomStatsDown: return {gain.count() * -std::abs(gain.amount()) * kHalfWeight};
    case GainKind::LastTrainedUp:
      // The worth of the cure goes into the points but not into growth, so it cannot lift a row
      // over the bonus threshold.
      return {.points = gain.only_amount() + (has_bad_condition(trainee) ? kCureValue : 0.0),
              .growth = gain.only_amount()};
    case GainKind::LastTrainedDown: return {-std::abs(gain.only_amount()) * kHalfWeight};
    case GainKind::SomeRandomStat:
    case GainKind::SomeOfAllStats: return growth(kVariesValue);
    case GainKind::PerformanceToken: return token_worth(trainee, gain.subject(), gain.amount());
  }
  return {};
}

double row_score(const EventStateView& trainee, const DynValue& row) {
  const DynValue& gains = row["gain_param_array"];
  if (!gains.is_null() && !gains.is_array()) throw value_error("gain_param_array is not a list");
  Worth total;
  for (const DynValue& gain : gains.items()) {
    const Worth worth = gain_worth(trainee, Gain(gain));
    total.points += worth.points;
    total.growth += worth.growth;
    total.risks_slow_metabolism |= worth.risks_slow_metabolism;
  }
  // Growth of 40 with the slow metabolism risk scores 40 - 10 + 10 = 40. Growth of exactly 30 does
  // not pass the threshold and stays at 20.
  const bool worth_the_risk = total.risks_slow_metabolism && total.growth > kRowBonusThreshold;
  return worth_the_risk ? total.points + kRowBonus : total.points;
}

}  // namespace

std::vector<double> event_options_score(const DynArray& options, const DynArray& reward_rows,
                                        const EventStateView& trainee) {
  // An empty list throws as well, so scores cannot be asked for an event that lists no options.
  if (options.empty() || !int_of_value(options.front()["select_index"])) {
    throw value_error("the first choice has no usable select_index");
  }
  std::vector<double> scores;
  for (const i64 key : option_keys(options)) {
    const std::vector<const DynValue*> rows = option_rows_select(reward_rows, key);
    // The mean keeps an option from winning just by having more rows: rows worth 10 and 20 give
    // 15, not 30.
    double sum = 0;
    for (const DynValue* row : rows) sum += row_score(trainee, *row);
    // An option without rows still gets its entry, so the scores stay in step with the order of
    // option_keys.
    scores.push_back(rows.empty() ? 0.0 : sum / static_cast<double>(rows.size()));
  }
  return scores;
}

}  // namespace velmor::career
