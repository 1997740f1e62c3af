/*
 * Checks that the schedule's next step text is the runtime's note, and is empty until a runtime is
 * published, while the master switch is off, or when the note is empty.
 */
#include "control/schedule/schedule_ports.h"

#include "activities/schedule/local_zone.h"
#include "activities/schedule/schedule_host.h"
#include "activities/schedule/schedule_store.h"
#include "support/support.h"

namespace velmor::control {
namespace {

TEST(ScheduleNextStep, ShowsTheSchedulersNoteOnlyWhileTheScheduleIsArmed) {
  TempFolder folder;
  ManualClock clock;
  CapturedLog log;
  schedule::ScheduleStore store{folder / "schedule", clock};
  const schedule::OffsetZone zone{[](i64) -> i64 { return 0; }};
  schedule::ScheduleHost host{store, zone};
  host.environment.local_now = [] { return DateTime{.year = 2025, .month = 6, .day = 16}; };
  EXPECT_EQ(schedule_next_step(host), "");

  auto handle = std::make_shared<schedule::ScheduleRuntimeHandle>();
  handle->state.set("note", "Next window Mon 16 Jun, 20:00");
  // The host shares this handle, so the note emptied further down is seen without publishing
  // again.
  host.publish(handle);
  EXPECT_EQ(schedule_next_step(host), "");  // switched off

  // Only the saved configuration changes here, so it alone makes the waiting note appear.
  schedule::schedule_config_save_locked(store, R"({"master": true})"_json, true);
  EXPECT_EQ(schedule_next_step(host), "Next window Mon 16 Jun, 20:00");
  handle->state.set("note", "");
  EXPECT_EQ(schedule_next_step(host), "");
}

}  // namespace
}  // namespace velmor::control
