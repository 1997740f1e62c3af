// What each option of an event is worth to the trainee now, in points of her most wanted stat.
#pragma once

#include <vector>

#include "career/events/event_state_view.h"

namespace velmor::career {

// One score per option: the mean over its reward rows, or 0 without any. Throws for a malformed
// row, and when the options carry no select_index by which to find their rows.
std::vector<double> event_options_score(const DynArray& options, const DynArray& reward_rows,
                                        const EventStateView& trainee);

}  // namespace velmor::career
