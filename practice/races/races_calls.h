// The requests of the Daily Races. Each answers the `data` of its reply; the day's tickets turn
// with the shared game day on the game's clock.
#pragma once

#include "practice/game/call.h"

namespace velmor::practice {

// What the control request sets of an account's races: "race_held" ("entered", "readied" or
// "started") leaves a race held, "daily_race_tickets_used" the day's spent tickets,
// "legend_event_open" false ends the limited Legend Race event.
void races_edit(Account& account, const DynValue& changes, i64 now);
// The Home data's view of a race left held.
DynValue daily_race_playing_view(const Account& account);

// The race machinery that the Legend Races share: the held race is run, shown and checked the same
// way.
void held_race_run(const Account& account, RacingState& racing);
DynArray held_horses_view(const Account& account, const RacingState& racing);
bool held_results_match(const RacingState& racing, const DynArray& results);
int held_motivation_draw(const Account& account, int race_id);

DynValue daily_race_list(Call& call);
DynValue daily_race_entry(Call& call);
DynValue daily_race_items(Call& call);
DynValue daily_race_start(Call& call);
DynValue daily_race_check(Call& call);
DynValue daily_race_multi(Call& call);
DynValue daily_race_resume(Call& call);
DynValue daily_race_reset(Call& call);

// The Legend Races: the permanent bosses ("daily") and the limited event's races. The request
// names differ by kind; the rules are shared.
DynValue daily_legend_race_list(Call& call);
DynValue legend_race_list(Call& call);
DynValue daily_legend_race_entry(Call& call);
DynValue legend_race_entry(Call& call);
DynValue daily_legend_race_items(Call& call);
DynValue legend_race_items(Call& call);
DynValue daily_legend_race_start(Call& call);
DynValue legend_race_start(Call& call);
DynValue daily_legend_race_check(Call& call);
DynValue legend_race_check(Call& call);
DynValue daily_legend_race_abandon(Call& call);
DynValue legend_race_abandon(Call& call);

}  // namespace velmor::practice
