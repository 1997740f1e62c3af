// Taking note of a career whose finish the game has accepted.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::career {

struct CareerRunner;

// Publishes the status's "career_summary", and counts the career once in the session statistics and
// the best runs. Without a summary its fans are still counted. Never fails.
void career_finish_handle(CareerRunner& runner, const DynValue& finish_reply);

}  // namespace velmor::career
