/*
 * Compares the day's borrows with the user's cap before a borrowed career and, at the cap, puts
 * the loop on hold. Each check reads the tally afresh and takes the override from the shared
 * state, so an answer given in the meantime counts.
 */
#include "roster/parents/borrow_gate.h"

#include <algorithm>

#include "core/value/value.h"

namespace velmor::roster {
namespace {

// The state is filled in before the pause is requested, so whoever reacts to the pause finds the
// flag and the figures in place.
void hold_gate(const BorrowGateLoop& loop, i64 used, i64 cap) {
  loop.state.with([&](BorrowGateState& state) {
    state.awaiting = true;
    state.used = used;
    state.cap = cap;
    state.since = saturating_int(loop.clock.now());
  });
  const std::string tally = fmt::format("{}/{}", used, cap);
  loop.log(
      fmt::format("[RENTAL] Daily borrow cap reached ({}). Pausing the loop before the next "
                  "borrowed career - confirm in the dashboard to continue, or stop.",
                  tally));
  loop.log_event(fmt::format("Borrow gate held the loop at {} borrows.", tally));
  loop.stop_notice(fmt::format("Borrow limit reached ({} today) - loop paused", tally));
  loop.request_pause();
}

}  // namespace

BorrowCap borrow_cap_setting(const DynValue& setting) {
  // A missing or unreadable cap becomes 5, and 0 or less becomes 1.
  return {.cap = std::max<i64>(try_int(setting["cap"]).value_or(BorrowCap{}.cap), 1),
          .enabled = setting["enabled"].truthy()};
}

bool rental_cap_reached(BorrowCap cap, i64 used, bool overridden) {
  // With a cap of 5, four borrows pass and five hold the loop.
  return cap.enabled && !overridden && used >= cap.cap;
}

bool rental_tally_check(const BorrowGateLoop& loop, BorrowCap cap,
                        const std::filesystem::path& tally_path) {
  // A disabled gate never reads the tally, so a broken file cannot stop the loop.
  if (!cap.enabled) return true;
  i64 used = 0;
  try {
    used = loop.tally.count(tally_path);
  } catch (const Error& error) {
    loop.log(
        fmt::format("[RENTAL] The rental tally could not be read ({}) - stopping before a "
                    "borrowed career. Fix or delete {}.",
                    error.message(), tally_path.string()));
    return false;
  }
  if (rental_cap_reached(cap, used, loop.state.copy().overridden)) hold_gate(loop, used, cap.cap);
  return true;
}

}  // namespace velmor::roster
