// The check of an action that the dashboard wants queued for an account: its kind against the
// table of queueable kinds, and its arguments rebuilt from scratch with only the keys the kind
// uses, each converted and within its range. It plays nothing and stores nothing.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "activities/social/common/game_catalog.h"
#include "core/value/dyn_value.h"

namespace velmor::activities {

// The record to queue, {"id", "kind", "args", "at"}; or the refusal, a short text. A conversion
// that fails throws its own error.
using DispatchResult = std::variant<DynValue, std::string>;

DispatchResult account_actions_dispatch(const DynValue& kind, const DynValue& args,
                                        const GameCatalog& catalog, std::string_view action_id,
                                        double now);

// The five different support cards of a deck, or the refusal.
std::variant<std::vector<i64>, std::string> deck_cards_check(const DynValue& cards);

// Writes "mode", "days", "skip_mutual", "only_not_following_back", "limit" and "keep" of a follow
// clean-up into `built`; answers a refusal, or nothing.
std::optional<std::string> follow_cleanup_params(const DynObject& sent, DynObject& built);

}  // namespace velmor::activities
