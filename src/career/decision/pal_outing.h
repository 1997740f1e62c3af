// Outings with a pal. The command list only offers "an outing with someone"; which partner still
// has a story to tell is worked out here, and named in the command's select_id.
#pragma once

#include <optional>
#include <string_view>

#include "career/decision/strategy_ask.h"

namespace velmor::career {

inline constexpr std::string_view kPalOutingReason =
    "Pal outing - always taken while the pal card has one open";

// The first of the entries that is a pal outing with an open partner, with that partner set.
std::optional<DynValue> pal_outing_target_find(const StrategyAsk& ask, const DynArray& entries);

// How many outings a group card has left; nothing for a partner who is no group.
std::optional<i64> group_outings_left(const DynValue& partner);

// How many outings with that partner the career's history holds.
i64 outings_taken(const DynValue& action_history, i64 select_id);

// Whether the game has refused this outing command with that partner.
bool is_outing_refused(const StrategyInputs& inputs, i64 command_id, i64 select_id);

}  // namespace velmor::career
