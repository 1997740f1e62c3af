// A veteran's strength as a parent: the score that the veteran evaluation gives her against the
// rank statistics of the whole box. "Best by score" pairs the strongest.
#pragma once

#include <unordered_map>

#include "core/value/dyn_value.h"

namespace velmor::roster {

// By veteran id. A veteran without an entry has no sparks or rank to score.
using KeepScores = std::unordered_map<i64, i64>;

// Guests count in the statistics but get no score. Never fails: statistics that cannot be made
// give no scores, and a record that cannot be evaluated gets none.
KeepScores keep_score_map(const DynArray& veterans);

}  // namespace velmor::roster
