// What a career with a planned deck is likely to reach, read from the account's finished careers:
// each career is weighted by how much it shares with the plan, and the heaviest few are averaged.
#pragma once

#include <string>

#include "core/value/dyn_value.h"

namespace velmor::roster {

struct ForecastPlan {
  i64 card_id = 0;
  DynValue support_card_ids;
  i64 scenario_id = 0;
};

// {"success", "available", "detail"} without usable history, else {"success", "available",
// "forecast", "confidence", "based_on", "history_size"}. Throws the conversion errors of the
// records.
DynObject deck_forecast(const ForecastPlan& plan, const DynArray& career_records);

// Truncated toward zero, saturated at the 64-bit limits; NaN and the infinities throw.
i64 float_to_int(double number);

// Sum in the given order, compensated for rounding; nothing for no numbers.
std::optional<double> float_sum(const std::vector<double>& numbers);

}  // namespace velmor::roster
