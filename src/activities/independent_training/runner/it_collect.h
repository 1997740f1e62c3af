// Collecting what an end request banked: each banked career is reported to the completion hook,
// the session record is forgotten, and the after-bank hooks run unless they already did.
#pragma once

#include <functional>
#include <string>
#include <variant>

#include "activities/independent_training/runner/it_runner.h"

namespace velmor::activities {

// Answers how many banked careers it handled.
u64 it_collect_finished(ItRunner& runner, ItGameApi& game, bool run_after_bank_hooks);
// Ends the finished session through the pass's wrapper and collects what it banked; true when the
// career was banked.
bool it_end_and_bank(ItRunner& runner, ItGameApi& game, const DynValue& settings, bool forced,
                     bool after_bank_work = true);
// The program's work right after a bank: the veteran locks settled, and the dailies between
// careers. The runner counts a bank first, so that a program stopped during this work continues
// its run from the right count.
void it_after_bank_work(ItRunner& runner);
// The dashboard's collect of a finished career while no run goes on: ends and banks it, hands each
// banked-session record to `record`, and reports it. Answers whether it banked, or why it could
// not try.
std::variant<bool, std::string> it_collect_now(ItRunner& runner, ItGameApi& game,
                                               const DynValue& settings,
                                               const std::function<void(const DynValue&)>& record);
// Right after a bank that the runner did not wait on itself: the banked-session hooks run at once,
// and the next collect leaves them out for that career.
void it_after_bank(ItRunner& runner);
// The end request of the runner, with the runner's own status and records.
ItEndContext it_end_context(ItRunner& runner);

}  // namespace velmor::activities
