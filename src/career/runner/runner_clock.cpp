/*
 * Gives the clock's readings as numbers, local times and texts, and passes sleeps to the run
 * state, which can end them early. Each call reads the clock afresh, so two texts made one after
 * the other may fall in different seconds.
 */
#include "career/runner/runner_clock.h"

#include "career/runner/run_state.h"
#include "core/time/clock.h"

namespace velmor::career {

double RunnerClock::now() const { return clock_.now(); }
double RunnerClock::monotonic() const { return clock_.monotonic(); }

DateTime RunnerClock::local_time() const { return local_time_of(now()); }
std::string RunnerClock::time_text() const { return format_time(local_time(), "%H:%M:%S"); }
std::string RunnerClock::datetime_text() const { return strftime_format(now()); }
std::string RunnerClock::stamp_text() const { return format_time(local_time(), "%Y%m%d-%H%M%S"); }
std::string RunnerClock::iso_text() const { return format_time(local_time(), "%Y-%m-%dT%H:%M:%S"); }

void RunnerClock::sleep(double seconds) const { run_state_.sleep(clock_, seconds); }

}  // namespace velmor::career
