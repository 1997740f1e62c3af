// The requests of the reward claim, and the daily refill behind them.
#pragma once

#include "practice/game/call.h"

namespace velmor::practice {

// Brings the day's presents and missions, and the RP that has come back since the last look.
void daily_claims_refresh(Account& account, i64 now);
// {current_rp, max_rp, max_recovery_time}
DynValue rp_view(const Account& account, i64 now);

DynValue list_presents(Call& call);
DynValue receive_presents(Call& call);
DynValue open_archive(Call& call);
DynValue list_missions(Call& call);
DynValue receive_missions(Call& call);

}  // namespace velmor::practice
