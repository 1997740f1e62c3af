// Rules that know better than the event decision and may replace its answer, in this order: the
// learned player of Grand Live, the blessing of the most advanced goddess in Grand Masters, and
// "always unlock the pal outing, never lose bond". None touches a pick that the user made.
#pragma once

#include <optional>

#include "career/events/event_choice.h"

namespace velmor::career {

struct StrategyContext;

// The answer to send. Never fails: a rule that cannot read what it needs changes nothing.
i64 choice_overrides_apply(const StrategyContext& strategy, const EventBook& book,
                           const OpenEvent& open, const EventPickResult& pick,
                           std::optional<i64> last_training_command);

}  // namespace velmor::career
