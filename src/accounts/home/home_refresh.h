// What follows every sign-in: the dashboard gets the account's home data, and the account's state
// file a new snapshot.
#pragma once

#include <optional>

#include "core/value/dyn_value.h"

namespace velmor::game {
struct GameSession;
}

namespace velmor::accounts {

struct AccountSystem;

// Builds the home data from the reply of an account load, keeps it in the dashboard state and
// answers it. Throws "Not logged in", or the failure of the build.
DynValue home_data_refresh(AccountSystem& system, const DynValue& load_reply);
// The same for a caller that has no use for the answer, which holds every veteran of the box.
void home_data_reload(AccountSystem& system, const DynValue& load_reply);

// Records the snapshot of the signed-in account; a failure is only logged.
void account_snapshot_write(AccountSystem& system, const DynValue& load_reply,
                            const DynValue& home_data);

// Likewise, for a caller that holds the client's lock; throws. Without a slug, the session's saved
// account is meant. A session that belongs to none is not recorded.
void account_snapshot_store(AccountSystem& system, const game::GameSession& session,
                            const DynValue& load_reply, const DynValue& home_data,
                            const std::optional<DynArray>& friends = std::nullopt,
                            const std::optional<std::string>& slug = std::nullopt);

// The account record with the client's newest figures (see tp_rp_coin_summary).
DynValue resource_summary(AccountSystem& system, bool career_finished);

}  // namespace velmor::accounts
