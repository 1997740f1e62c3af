// The requests of the Daily Races. Each answers the `data` of its reply; the day's tickets turn
// with the shared game day on the game's clock.
#pragma once

#include "practice/game/call.h"

namespace velmor::practice {

// What the control request sets of an account's races: "race_held" ("entered", "readied" or
// "started") leaves a race held, "daily_race_tickets_used" the day's spent tickets.
void races_edit(Account& account, const DynValue& changes, i64 now);
// The Home data's view of a race left held.
DynValue daily_race_playing_view(const Account& account);

DynValue daily_race_list(Call& call);
DynValue daily_race_entry(Call& call);
DynValue daily_race_items(Call& call);
DynValue daily_race_start(Call& call);
DynValue daily_race_check(Call& call);
DynValue daily_race_multi(Call& call);
DynValue daily_race_resume(Call& call);
DynValue daily_race_reset(Call& call);

}  // namespace velmor::practice
