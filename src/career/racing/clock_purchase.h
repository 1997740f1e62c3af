// Buying an alarm clock with carats, which only the clock policy "buy" allows.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::career {

struct CareerRunner;

// Buys one when the user's limits allow it, and answers whether it did. A race is charged at most
// once, and a purchase that goes wrong is the last of the run.
bool clock_buy_gate(CareerRunner& runner, i64 turn);

}  // namespace velmor::career
