// The events whose choices the program holds itself: the New Year's resolution and the second New
// Year event, the fan letter, the summer camp, acupuncture, the dance lesson and the extra
// training, built in the event files' choice shape so that they are coded like any other event.
#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/value/dyn_value.h"
#include "engines/policy_tables/events/events_context.h"

namespace velmor::engines {

// {"type": type, "value": value}
DynValue effect_item(std::string_view type, std::string_view value);
// {"type": "condition", "condition_id": id}
DynValue condition_effect(u64 condition_id);
// {"outcomes": [a, b], "probs": [percent, 100 - percent], "random_either": true}
DynValue random_either_choice(DynValue a, u64 percent, DynValue b);
// {"choices": [{"effects": [one item per pair]}]}
DynValue effects_choice_set(
    const std::vector<std::pair<std::string_view, std::string_view>>& pairs);

// The choice set of a kind, or nothing for an unknown kind or one this trainee lacks; the stat
// name is read by "extra_training" alone. Throws TableFailure for a malformed event page.
std::optional<DynValue> special_event_choices(EventsBuildContext& context,
                                              std::optional<std::string_view> kind, i64 trainee,
                                              std::optional<std::string_view> stat);

}  // namespace velmor::engines
