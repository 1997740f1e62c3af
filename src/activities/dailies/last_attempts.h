// What the last run did with Daily Races and the Legend Race, in a word and a sentence for the
// user, kept in the run's summary and the account's state.
#pragma once

#include <optional>
#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor::activities {

struct AfterRun;

// {day, at, outcome, text}; nothing for a chore that gives no record.
std::optional<DynObject> last_attempt_record(const DynValue& result, std::string_view label,
                                             const std::string& day, double now);
void last_attempts_record(const AfterRun& after);

}  // namespace velmor::activities
