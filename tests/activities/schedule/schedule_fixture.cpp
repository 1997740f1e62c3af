/*
 * Builds the test double around the real scheduler: a ManualClock, a store in a temporary folder
 * and a host whose ports are lambdas over the members of Stand. A test sets the clock and the
 * flags, calls tick(), then reads what the lambdas recorded in the vectors and counters. The clock
 * feeds the host's now, local_now and sleep, so a wait moves test time and costs no real time. The
 * eastern zone is computed here from the UTC instant, so results do not depend on the zone of the
 * machine.
 */
#include "schedule_fixture.h"

#include <fmt/core.h>

#include "activities/schedule/scheduler.h"
#include "activities/schedule/window_state.h"

namespace velmor::schedule::testing {
namespace {

// The Sunday on or after the given day of the month, at `hour` UTC.
i64 sunday_on_or_after(int year, int month, int day, int hour) {
  // weekday() has to count Monday as 0 and Sunday as 6. For 8 March 2026, itself a Sunday, (6 - 6
  // + 7) % 7 gives 0 and the date stays; a Monday gives 6 more days.
  DateTime date{.year = year, .month = month, .day = day};
  const int days_to_sunday = (6 - weekday(date) + 7) % 7;
  return (day_number(date) + days_to_sunday) * 86'400 + hour * 3600;
}

}  // namespace

i64 us_eastern_offset(i64 unix_seconds) {
  // Taking the year in UTC is harmless around New Year: the last local hours of December already
  // count as the next year, but both years give winter time there.
  const int year = utc_time_of(static_cast<double>(unix_seconds)).year;
  // 02:00 at UTC-5 is 07:00 UTC, while in November 02:00 at UTC-4 is 06:00 UTC, hence the two
  // different hours.
  const i64 summer = sunday_on_or_after(year, 3, 8, 7);
  const i64 winter = sunday_on_or_after(year, 11, 1, 6);
  return unix_seconds >= summer && unix_seconds < winter ? -14'400 : -18'000;
}

const LocalZone& eastern_zone() {
  static const OffsetZone zone(us_eastern_offset);
  return zone;
}

LocalDateTime local(std::string_view text) { return iso_local_read(text).value(); }

double instant_of_local_text(std::string_view text) {
  return static_cast<double>(eastern_zone().to_utc(local(text))) / 1e6;
}

Stand::Stand(std::string_view local_start)
    : clock(instant_of_local_text(local_start)),
      store{folder / "profile" / "schedule", clock, {}},
      host(store, eastern_zone()) {
  // handle is declared after host in Stand, so it does not exist yet in the initialiser list and
  // can only be published here.
  host.publish(handle);
  host.runner.loop_state = [this] {
    return LoopStatus{loop_id, loop_id == 0   ? LoopState::None
                               : loop_running ? LoopState::Running
                                              : LoopState::NotRunning};
  };
  host.session.signed_in = [this] { return signed_in; };
  host.session.start_block_reason = [] { return std::string(); };
  host.run_setup.setup_from_preset = [](std::string_view preset) {
    career::RunCareerRequest request;
    request.preset_name = std::string(preset);
    request.card_id = 100101;
    return Answer<career::RunCareerRequest>::ok(request);
  };
  host.run_setup.start_career = [this](const career::RunCareerRequest& request) {
    // A refusal is a successful answer carrying success false, and it leaves loop_id and the
    // recorded starts untouched.
    if (!refuse_start.empty()) {
      return Answer<DynValue>::ok(DynObject{{"success", false}, {"detail", refuse_start}});
    }
    started_presets.push_back(request.preset_name);
    start_times.push_back(clock.now());
    // A fresh id for each start lets the scheduler tell its own loop from one that was there
    // before.
    loop_id += 1;
    loop_running = true;
    return Answer<DynValue>::ok(DynObject{{"success", true}, {"detail", "started"}});
  };
  host.dailies.saved_request = [] { return std::optional<DynValue>(DynObject{{"shop", true}}); };
  host.dailies.start_dailies = [this](const DynValue&) {
    dailies_runs += 1;
    return Answer<DynValue>::ok(DynObject{{"success", true}});
  };
  host.dailies.dailies_running = [] { return false; };
  host.environment.now = [this] { return clock.now(); };
  host.environment.sleep = [this](double seconds) { clock.sleep(seconds); };
  host.environment.local_now = [this] {
    return eastern_zone().from_utc(static_cast<i64>(clock.now() * 1e6));
  };
  // Fixed random values keep every run of a test the same.
  host.environment.random = [] { return 0.5; };
  host.environment.random_below = [](u64) { return u64{0}; };
  host.environment.connect_probe = [this](std::string_view, u16, double) { return internet; };
  host.alerts.notify = [this](std::string_view title, std::string_view, int) {
    alerts.emplace_back(title);
    return std::string();
  };
  host.log.info = host.log.warning =
      host.log.error = [this](std::string_view line) { log.emplace_back(line); };
}

void Stand::set_time(std::string_view local_text) {
  // The jump runs no ticks on the way, so windows in between pass unnoticed until the test calls
  // tick().
  clock.advance(instant_of_local_text(local_text) - clock.now());
}

void Stand::save_config(const DynValue& config) {
  schedule_config_save_locked(store, config, true);
}

DynValue Stand::tick() { return schedule_tick(runtime, true, std::nullopt, host); }

}  // namespace velmor::schedule::testing
