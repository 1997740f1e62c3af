// The user's side of the borrow gate, which holds the loop at the day's cap of borrowed parents.
#pragma once

#include "roster/parents/borrow_gate.h"

namespace velmor::control {

struct BotControl;

roster::BorrowCap borrow_gate_setting_read(const BotControl& bot);

// Takes back the hold and the leave to pass the cap; answers whether the loop was held.
bool borrow_gate_clear(BotControl& bot);
// For when the gate has been switched off: a held loop carries on.
void borrow_gate_lift(BotControl& bot);

enum class BorrowDecision { Continue, Stop };

// False, with nothing changed, when the loop is not held.
bool borrow_confirm(BotControl& bot, BorrowDecision decision);

}  // namespace velmor::control
