/*
 * Forecasts a planned career by averaging finished ones that resemble it. deck_forecast keeps the
 * records with both stats and a rank score, weighs each through career_weight, sorts them and
 * keeps the heaviest. The same weights and divisor then serve the stats, the rank score and the
 * fans, while the grade is read from the averaged rank score. Confidence comes from how many of
 * the averaged careers resemble the plan and from how much usable history there is.
 */
#include "roster/decks/deck_forecast.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/error.h"
#include "core/value/floats.h"
#include "core/value/value.h"
#include "data/tables/rank_grades.h"
#include "roster/decks/deck_rank.h"

namespace velmor::roster {
namespace {

// The heaviest careers that are averaged.
constexpr size_t kCareersAveraged = 8;
// A shared card, the same character and the same scenario each make a career count for more.
constexpr double kSharedCardWeight = 1.5;
constexpr double kSameCharacterWeight = 2.0;
constexpr double kSameScenarioWeight = 1.0;
constexpr std::string_view kStatNames[] = {"speed", "stamina", "power", "guts", "wiz"};
constexpr std::string_view kNoHistory =
    "No recorded careers yet - finish a run to start building forecasts.";

struct Weighted {
  double weight;
  const DynValue* record;
};

// Rounds down where plain division rounds toward zero: -1 by 100 gives -1, not 0.
i64 floor_div(i64 a, i64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// The character of a career's trainee card, or nothing when the record does not say.
std::optional<i64> record_character(const DynValue& record) {
  try {
    // The last two digits are dropped, so card 100101 gives 1001.
    return floor_div(py_int(py_dict_get(record, "card_id")), 100);
  } catch (const Error& error) {
    // An unreadable card id only costs the career its character bonus; it does not end the
    // forecast.
    if (error.kind() == "TypeError" || error.kind() == "ValueError") return {};
    throw;
  }
}

// A float matches when it is equal, so 4.0 matches 4, and a bool counts as 0 or 1. Text never
// matches, not even "4".
bool same_number(const DynValue& value, i64 number) {
  if (value.is_int() || value.is_bool()) return value.as_int() == number;
  if (value.is_float()) return value.as_number() == static_cast<double>(number);
  return false;
}

// A career that shares three planned cards, the character and the scenario weighs 1 + 3 * 1.5 + 2
// + 1 = 8.5. One with nothing in common keeps 1, so it still counts when nothing better exists.
double career_weight(const ForecastPlan& plan, const std::vector<i64>& wanted, i64 character,
                     const DynValue& record) {
  double weight = 1.0;
  if (!wanted.empty()) {
    const std::vector<i64> deck = unique_int_list(py_dict_get(record, "deck"));
    // Counts over wanted, which holds each id once, so a shared card adds its 1.5 a single time.
    const auto shared = std::count_if(wanted.begin(), wanted.end(), [&](i64 id) {
      return std::find(deck.begin(), deck.end(), id) != deck.end();
    });
    weight = 1.0 + kSharedCardWeight * static_cast<double>(shared);
  }
  // A plan without a trainee card has character 0, which must not match a record whose card id is
  // 0 too.
  if (character != 0 && record_character(record) == character) weight += kSameCharacterWeight;
  if (plan.scenario_id != 0 && same_number(py_dict_get(record, "scenario_id"), plan.scenario_id)) {
    weight += kSameScenarioWeight;
  }
  return weight;
}

// Rank scores of 12000 and 8000 with weights 3 and 1 give (36000 + 8000) / 4 = 11000. The caller
// passes the divisor, so that all means share it.
template <class Reader>
double weighted_mean(const std::vector<Weighted>& careers, double divisor, Reader read) {
  std::vector<double> terms;
  for (const Weighted& career : careers) {
    const DynValue value = read(*career.record);
    // A value that counts as false adds nothing, but its career's weight stays in the divisor, so
    // a record without fans lowers the mean.
    terms.push_back((value.truthy() ? py_float(value) : 0.0) * career.weight);
  }
  return float_sum(terms).value_or(0.0) / divisor;
}

std::string forecast_grade(i64 rank_score) {
  return std::string(data::rank_grade_of_value(DynValue(rank_score)).value_or("G"));
}

}  // namespace

i64 float_to_int(double number) {
  // NaN fails both range comparisons below and would reach the cast, so it has to be caught first.
  if (std::isnan(number)) throw value_error("cannot convert float NaN to integer");
  if (std::isinf(number)) throw overflow_error("cannot convert float infinity to integer");
  // This is 2 to the power 63, one more than the largest i64 and exact as a double. Casting
  // anything outside the range is undefined, hence the cuts before the cast. The lower limit
  // itself still fits, so that comparison is strict.
  constexpr double kLimit = 9223372036854775808.0;
  if (number >= kLimit) return std::numeric_limits<i64>::max();
  if (number < -kLimit) return std::numeric_limits<i64>::min();
  return static_cast<i64>(number);
}

std::optional<double> float_sum(const std::vector<double>& numbers) {
  if (numbers.empty()) return std::nullopt;
  return py_sum_floats(numbers);
}

DynObject deck_forecast(const ForecastPlan& plan, const DynArray& career_records) {
  // Points into career_records, which must stay unchanged until the means are read.
  std::vector<const DynValue*> usable;
  for (const DynValue& record : career_records) {
    if (py_dict_get(record, "stats").truthy() && py_dict_get(record, "rank_score").truthy()) {
      usable.push_back(&record);
    }
  }
  if (usable.empty()) return {{"success", true}, {"available", false}, {"detail", kNoHistory}};

  const std::vector<i64> wanted = unique_int_list(plan.support_card_ids);
  const i64 character = floor_div(plan.card_id, 100);
  std::vector<Weighted> careers;
  for (const DynValue* record : usable) {
    careers.push_back({career_weight(plan, wanted, character, *record), record});
  }
  // Stable, so careers of equal weight keep the order of the records, which then decides which of
  // them are averaged.
  std::stable_sort(careers.begin(), careers.end(),
                   [](const Weighted& a, const Weighted& b) { return a.weight > b.weight; });
  careers.resize(std::min(careers.size(), kCareersAveraged));

  std::vector<double> weights;
  for (const Weighted& career : careers) weights.push_back(career.weight);
  double divisor = float_sum(weights).value_or(0.0);
  if (divisor == 0) divisor = 1.0;

  DynObject stats;
  for (const std::string_view name : kStatNames) {
    stats.set(name, float_to_int(weighted_mean(careers, divisor, [&](const DynValue& record) {
                const DynValue& held = py_dict_get(record, "stats");
                return held.truthy() ? py_dict_get(held, name) : DynValue();
              })));
  }
  const i64 rank_score = float_to_int(weighted_mean(
      careers, divisor, [](const DynValue& record) { return py_dict_get(record, "rank_score"); }));
  const i64 fans = float_to_int(weighted_mean(
      careers, divisor, [](const DynValue& record) { return py_dict_get(record, "fans"); }));

  // A weight above 1 means that the career shares at least a card, the character or the scenario
  // with the plan.
  const auto weighted_up = std::count_if(
      careers.begin(), careers.end(), [](const Weighted& career) { return career.weight > 1.0; });
  // Only averaged careers count as matches, but the whole usable history counts toward "high": six
  // matches among nine usable records give "medium".
  const std::string_view confidence = weighted_up >= 5 && usable.size() >= 10 ? "high"
                                      : weighted_up >= 2                      ? "medium"
                                                                              : "low";
  return {{"success", true},
          {"available", true},
          {"forecast", DynObject{{"stats", std::move(stats)},
                                 {"rank_score", rank_score},
                                 {"grade", forecast_grade(rank_score)},
                                 {"fans", fans}}},
          {"confidence", confidence},
          {"based_on", careers.size()},
          {"history_size", usable.size()}};
}

}  // namespace velmor::roster
