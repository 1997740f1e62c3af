// The last step of a tick: inside a run window, start a career when nothing runs (with the
// dailies first at the window's opening); outside, ask the scheduler's own loop to end after its
// career. A user's stop holds for the rest of its window occurrence.
#pragma once

#include <string>
#include <string_view>

#include "activities/schedule/schedule_host.h"

namespace velmor::schedule {

// `now` is the wall clock at `instant` (microseconds since 1970 UTC). Throws the value errors of
// a misshaped configuration or runtime.
void schedule_window_check(ScheduleRuntime& runtime, bool runtime_flag, const DynValue& config,
                           const LocalDateTime& now, i64 instant, ScheduleHost& host);

// A user's stop noted since the last look marks the window occurrence it fell in, which then
// starts nothing more.
void user_stop_consume(ScheduleRuntime& runtime, const DynValue& config, const LocalZone& zone);

// "20:00|23:30|Default": one window.
std::string window_text(const DynValue& window);
// "20:00|23:30|Default@2026-03-14T23:30:00": one occurrence of it.
std::string window_key(const DynValue& state);
bool rotation_enabled(const DynValue& config);
// What follows the first ": ", or the whole text.
std::string error_message_tail(std::string_view text);
bool loop_owned_and_running(const ScheduleRuntime& runtime, const ScheduleHost& host);
void stop_after_career_with_note(ScheduleRuntime& runtime, ScheduleHost& host,
                                 std::string_view note);

}  // namespace velmor::schedule
