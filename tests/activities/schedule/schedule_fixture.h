// A scheduler on a hand-driven clock, in a zone with daylight-saving time, with stand-in ports
// that record what the scheduler asked of them.
#pragma once

#include <string>
#include <vector>

#include "activities/schedule/schedule_host.h"
#include "support/support.h"

namespace velmor::schedule::testing {

// US rules since 2007: UTC-4 from the second Sunday of March at 02:00 until the first Sunday of
// November at 02:00, UTC-5 otherwise.
i64 us_eastern_offset(i64 unix_seconds);
const LocalZone& eastern_zone();

LocalDateTime local(std::string_view text);
// The instant of that local time in the eastern zone, in seconds.
double instant_of_local_text(std::string_view text);

struct Stand {
  explicit Stand(std::string_view local_start);

  void set_time(std::string_view local_text);
  void save_config(const DynValue& config);
  DynValue tick();  // one tick with the clock's time

  TempFolder folder;
  ManualClock clock;
  ScheduleStore store;
  ScheduleHost host;
  std::shared_ptr<ScheduleRuntimeHandle> handle = std::make_shared<ScheduleRuntimeHandle>();
  ScheduleRuntime& runtime = handle->state;

  // The runner: the loop the last start began, and whether it runs.
  u64 loop_id = 0;
  bool loop_running = false;
  bool signed_in = true;
  std::vector<std::string> started_presets;
  std::vector<double> start_times;
  std::vector<std::string> alerts;
  std::vector<std::string> log;
  std::string refuse_start;  // a detail to refuse with
  bool internet = true;
  int dailies_runs = 0;
};

}  // namespace velmor::schedule::testing
