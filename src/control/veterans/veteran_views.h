// The signed-in account's veterans as the program holds them. Nothing here waits for the game.
#pragma once

#include "roster/parents/rejected_pairs.h"
#include "roster/veterans/keep_rules.h"

namespace velmor::control {

struct BotControl;

// The own rows of the home data's "parents"; nothing before that is loaded.
std::optional<DynArray> own_parent_rows(const BotControl& bot);

// The rule that the settings ask for.
roster::ParentRule configured_parent_rule(const BotControl& bot);

// Nothing without a session.
std::optional<std::filesystem::path> lock_queue_path(const BotControl& bot);

// These two are for showing, so a lock queue that cannot be read adds nobody. A deletion asks
// career::in_use_veteran_ids.
roster::VeteranIds lock_queue_locked_ids(const BotControl& bot);
roster::VeteranIds protected_veteran_ids(BotControl& bot);

// roster::auto_parent_pick over the account as it is now.
DynValue auto_parent_pick_call(const BotControl& bot, const roster::ReplacementRequest& request);

}  // namespace velmor::control
