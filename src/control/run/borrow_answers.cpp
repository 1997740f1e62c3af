/*
 * Settles a loop held at the borrow gate. The shared gate record is changed under its own lock,
 * and the run is resumed only once that lock is released. Both paths that resume swap `awaiting`
 * to false and read its old value, so of two answers arriving together only one acts.
 */
#include "control/run/borrow_answers.h"

#include "control/bot_control.h"
#include "core/log/log.h"

namespace velmor::control {

roster::BorrowCap borrow_gate_setting_read(const BotControl& bot) {
  return roster::borrow_cap_setting(bot.context.settings.get("borrow_gate"));
}

bool borrow_gate_clear(BotControl& bot) {
  const auto gate = bot.careers.borrow_gate.lock();
  gate->overridden = false;
  return std::exchange(gate->awaiting, false);
}

void borrow_gate_lift(BotControl& bot) {
  if (!borrow_gate_clear(bot)) return;
  bot.run_state.resume();
  log_print("[RENTAL] Borrow gate switched off - the loop carries on.");
}

bool borrow_confirm(BotControl& bot, BorrowDecision decision) {
  const bool go_on = decision == BorrowDecision::Continue;
  {
    const auto gate = bot.careers.borrow_gate.lock();
    if (!std::exchange(gate->awaiting, false)) return false;
    if (go_on) gate->overridden = true;
  }
  // Set before the resume, so that a loop that wakes finds the stop already there.
  if (!go_on) bot.context.slot.set_stop(true);
  bot.run_state.resume();
  log_print(go_on ? "[RENTAL] Borrow gate: continuing past the daily cap for the rest of this loop "
                    "(further borrowed starts may be refused by the server)."
                  : "[RENTAL] Borrow gate: stopping the loop. The finished career is already "
                    "banked.");
  return true;
}

}  // namespace velmor::control
