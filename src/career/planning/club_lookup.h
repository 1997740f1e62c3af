// Looking a club up in the game for the dashboard: the club of any trainer, by the trainer's id,
// or a club by its own id, with its members and their fans. Nothing is kept.
#pragma once

#include "core/value/dyn_value.h"
#include "game/client/sign_in_once.h"

namespace velmor {
class Clock;
}

namespace velmor::game {
class AccountApi;
}

namespace velmor::career {

// {"success", "club_name", "club_id", "total_fans", "member_count", "members"}, or a refusal.
DynObject club_by_member_lookup(game::AccountApi& api, i64 trainer_id, Clock& clock,
                                const game::SignInAgain& refresh);

// {"success", "club_name", "club_monthly_fans", "club_rank", "total_all_time_fans",
// "member_count", "members"}, or a refusal.
DynObject circle_lookup(game::AccountApi& api, i64 circle_id, const game::SignInAgain& refresh);

}  // namespace velmor::career
