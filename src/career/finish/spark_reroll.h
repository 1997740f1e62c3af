// Choosing the sparks that the new veteran keeps: the first set, or a second that costs TP.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::career {

struct CareerRunner;

// Answers 1 or 2. `selection` is the reply of the factor selection, or null. Whatever goes wrong
// keeps the first set; only a stop is thrown.
i64 choose_spark_set(CareerRunner& runner, const DynValue& selection, i64 turn);

}  // namespace velmor::career
