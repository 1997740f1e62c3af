/*
 * Writes the run's free pulls and story event results into the account's state, found by the slug
 * of the run's viewer id. Each change is made inside its own state_update callback; without the
 * two account services or a slug, nothing is stored.
 */
#include "activities/dailies/chores_run_stamp.h"

#include <cmath>

#include "activities/dailies/free_pulls_record.h"
#include "activities/dailies/story_event_state.h"
#include "core/log/log.h"

namespace velmor::activities {
namespace {

constexpr Logger kLog("dailies");

void free_pulls_day_stamp(DynValue& state, const DynObject& results, const std::string& today,
                          double now) {
  const DynValue& pulls = results["free_pulls"];
  // Without a stamp nothing is recorded, and the state keeps what it had.
  if (const auto stamp = free_pulls_stamp(pulls, now)) {
    std::vector<DynValue> records(pulls["pulls"].items().begin(), pulls["pulls"].items().end());
    free_pulls_state(state, *stamp, today, free_pull_summary(records, now, today));
  }
}

void event_chores_day_stamp(DynValue& state, const DynObject& results, const std::string& today,
                            double now) {
  const DynValue& event = results["event_chores"];
  // A skipped event leaves no stamp, so the state does not show it as played today.
  if (event.is_object() && !event.contains("skipped")) {
    DynValue result = event;
    // A time that is not finite is kept as null.
    result.set("at", std::isfinite(now) ? DynValue(now) : DynValue());
    event_chores_state(state, result, today);
  }
}

}  // namespace

void chores_day_stamp(const AfterRun& after) {
  const bool pulled = after.results.contains("free_pulls");
  const bool event = after.results.contains("event_chores");
  if ((!pulled && !event) || !after.services.accounts.state_update ||
      !after.services.accounts.account_slug_for_viewer) {
    return;
  }
  const std::string slug = after.services.accounts.account_slug_for_viewer(after.run.viewer_id);
  if (slug.empty()) return;
  // Read once for both stamps, so they carry the same day and time.
  const std::string today = after.run.today();
  const double now = after.run.now();
  // Two updates, so that a failure of one leaves the other's record kept.
  const auto stamp = [&](auto&& change, std::string_view what) {
    try {
      after.services.accounts.state_update(
          slug, [&](DynValue& state) { change(state, after.results, today, now); });
    } catch (const Error& error) {
      kLog.debug("couldn't stamp the {}: {}", what, error.what());
    }
  };
  if (pulled) stamp(free_pulls_day_stamp, "free pulls");
  if (event) stamp(event_chores_day_stamp, "event chore");
}

}  // namespace velmor::activities
