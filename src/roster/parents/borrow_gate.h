// The user's brake on borrowed parents: past a daily cap, the loop pauses and asks before the next
// borrowed career.
#pragma once

#include "core/sync/guarded.h"
#include "roster/parents/rental_tally.h"

namespace velmor::roster {

struct BorrowCap {
  i64 cap = 5;  // At least 1.
  bool enabled = false;
};

// Reads the "borrow_gate" setting.
BorrowCap borrow_cap_setting(const DynValue& setting);
bool rental_cap_reached(BorrowCap cap, i64 used, bool overridden);

struct BorrowGateState {
  bool awaiting = false;  // The loop is held until the user answers.
  i64 used = 0;
  i64 cap = 0;
  i64 since = 0;
  bool overridden = false;  // The user chose to go on for the rest of the loop.
};

// The loop, as the gate sees it.
struct BorrowGateLoop {
  RentalTally& tally;
  Guarded<BorrowGateState>& state;
  const Clock& clock;
  LineSink log;
  LineSink log_event;
  LineSink stop_notice;
  std::function<void()> request_pause;
};

// To be called before a career with a borrowed parent. At the cap it requests the pause and still
// answers true; false means that the tally is unusable and the loop must stop.
bool rental_tally_check(const BorrowGateLoop& loop, BorrowCap cap,
                        const std::filesystem::path& tally_path);

}  // namespace velmor::roster
