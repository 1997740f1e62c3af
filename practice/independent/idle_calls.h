// Independent Training: the account's one career, marked idle, which the game plays by itself on
// its clock. A start takes the trainee, the deck, a borrowed card, the parents and an agenda of
// races, and costs TP; when its time is up the status says so, and the end request hands over the
// finished career, which factor_select and finish_career then bank as a veteran.
//
// The status carries progress_info whose start_time and end_time are written in the game's own
// zone, so a client must learn the offset from data_headers.servertime.
#pragma once

#include "practice/game/game.h"

namespace velmor::practice {

// The game's zone: its times read this many seconds ahead of UTC.
constexpr i64 kIdleZoneSeconds = 9 * 3600;
// A session runs this long unless a control changes it.
constexpr int kIdleSessionSeconds = 3000;

DynValue idle_status(Call& call);
DynValue idle_start_info(Call& call);
DynValue idle_start(Call& call);
DynValue idle_end(Call& call);
DynValue idle_log_check(Call& call);

// The controls of tests and the soak: {"session_seconds": n} for later starts,
// {"end_screen": true} (the end screen was opened in the game), {"collect": true} (the session
// was collected in the game), {"campaign_cost": n, "campaign_hours": h} (a TP cost in force),
// {"hand_career": turn} (a career started by hand, not idle), {"closed_scenarios": [ids]},
// {"refuse_after_bank": true} (a start within a minute of a bank is refused).
DynValue idle_control(Game& game, i64 viewer_id, const DynValue& arguments);

}  // namespace velmor::practice
