// What the user, an account switch or the program's exit can do to a run that is under way.
#pragma once

#include "game/pacing/pacer.h"

namespace velmor::control {

struct BotControl;

// The Stop button. It does not wait.
void run_stop(BotControl& bot);
// Stops the run; false when it has not wound down within that time.
bool run_stop_and_wait(BotControl& bot, double seconds);
// Asks the run to stop because the program is leaving, and tells the user to let it.
void run_stop_for_exit(BotControl& bot);

// Whether lost races may be tried again with clocks, from now on.
void burn_clocks_note(BotControl& bot, bool burn_clocks);

// Forgets what the last start noted; for a new account the run's times, veterans and borrow gate
// too.
void run_session_reset(BotControl& bot, bool new_account);

// A stop or a pause of the run cuts only the career's own waits short.
game::PaceInterrupt pace_interrupt_of(const BotControl& bot, game::PacingArea area);

}  // namespace velmor::control
