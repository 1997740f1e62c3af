// The requests of the daily chores. Each answers the `data` of its reply; day limits turn with the
// shared game day on the game's clock.
#pragma once

#include "practice/game/call.h"

namespace velmor::practice {

// The game opens the chores of a new game day before it answers anything about them.
void chores_day_turn(Account& account, i64 now);

// What the control request sets of an account's chores: "rp", "battle_held" ("started" or
// "broken"), "tallying", "empty_race" (a distance type left without a runner), "goods_disabled",
// "goods_closed" and "roulette_coins".
void chores_edit(Account& account, const DynValue& changes, i64 now);

// The team as the game shows it, one entry a place.
DynValue team_view(const std::vector<TeamSlot>& team);

DynValue team_trials_index(Call& call);
DynValue team_trials_opponents(Call& call);
DynValue team_trials_set_up(Call& call);
DynValue team_trials_start(Call& call);
DynValue team_trials_replay_check(Call& call);
DynValue team_trials_end(Call& call);

DynValue gacha_banners(Call& call);
// {gacha_id, draw_type: 1 single or 2 ten, current_stock_num}; a campaign entry draws a single.
DynValue gacha_draw(Call& call);
DynValue campaign_entry(Call& call);

DynValue limited_shop_show(Call& call);
DynValue limited_shop_exchange(Call& call);

DynValue story_event_index(Call& call);
DynValue story_event_missions_receive(Call& call);
DynValue roulette_index(Call& call);
DynValue roulette_spin(Call& call);
DynValue story_episode_read(Call& call);

}  // namespace velmor::practice
