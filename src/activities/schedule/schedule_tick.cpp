/*
 * Carries out one evaluation of the schedule and answers its status. A tick loads the
 * configuration, fixes the time, and then passes a row of gates in order: master switch,
 * connection, the week's limit, breaks, and last the window check; the first gate that claims the
 * tick ends it. The gates share one Tick and act mainly through the runtime's members and the
 * host's stop_after_career flag, which lets a running career finish first. The status works on a
 * snapshot of the runtime instead.
 */
#include <fmt/core.h>

#include "activities/schedule/random_breaks.h"
#include "activities/schedule/schedule_config.h"
#include "activities/schedule/scheduler.h"
#include "activities/schedule/window_check.h"
#include "activities/schedule/window_state.h"
#include "core/error.h"
#include "core/value/value.h"

namespace velmor::schedule {
namespace {

constexpr double kWeekSeconds = 604'800;
// This prefix and the next one are also how a later tick recognises a note it wrote itself, so
// writing and comparing must use the same constant.
constexpr std::string_view kUnreadable = "Schedule config unreadable: ";
constexpr std::string_view kCouldNotDisarm =
    "The schedule ran its week but could not turn itself off: ";
constexpr std::string_view kWeekDone =
    "Long-term grind is off and a week has passed — the schedule ran its week and disarmed "
    "itself.";
constexpr std::string_view kInternetDown =
    "Internet down — paused; resumes when the connection returns.";

// What the steps of one tick share, so that they judge by the same configuration and the same
// moment; schedule_tick fills in config, now and instant before the first step runs.
struct Tick {
  ScheduleRuntime& runtime;
  bool runtime_flag;
  ScheduleHost& host;
  DynValue config;
  LocalDateTime now;
  i64 instant = 0;  // of now, in microseconds since 1970 UTC

  bool owns_running_loop() const { return loop_owned_and_running(runtime, host); }
  void stop_if_owned() const {
    if (owns_running_loop()) host.stop_after_career = true;
  }
  void save() const { schedule_runtime_save(runtime, host.store); }
};

std::string hour_minute(const LocalDateTime& time) { return format_time(time, "%H:%M"); }

void schedule_off(Tick& tick) {
  if (tick.runtime.get("armed_at").truthy()) {
    tick.runtime.set("armed_at", nullptr);
    if (tick.host.environment.stamp_now) tick.host.environment.stamp_now();
  }
  // An owned loop is asked to end and stays owned until it has. With no loop at all, ownership and
  // the stop request are dropped so they cannot reach a later one; a running loop that is not
  // owned meets neither branch.
  if (tick.owns_running_loop()) {
    stop_after_career_with_note(tick.runtime, tick.host,
                                "Scheduler disarmed — stopping after this career.");
  } else if (!tick.host.loop_running()) {
    tick.runtime.set("loop_owned", false);
    tick.host.stop_after_career = false;
  }
  if (!tick.runtime.get("note").truthy()) tick.runtime.set("note", "");
  tick.save();
}

// True while the connection is down; nothing else of the tick runs then.
bool internet_down(Tick& tick) {
  if (tick.config["auto_reconnect"].truthy() && !tick.host.internet_up()) {
    // The stamp marks the first tick of an outage, so the alert goes out once while the note and
    // the stop request are repeated on each tick that finds the connection down.
    if (!tick.runtime.get("internet_down_since").truthy()) {
      tick.runtime.set("internet_down_since", iso_local_text(tick.now));
      tick.host.alert("Internet down — scheduler paused",
                      "The connection dropped. The schedule resumes by itself when it comes back; "
                      "no action needed unless it stays down.",
                      "warn");
    }
    tick.runtime.set("note", kInternetDown);
    tick.stop_if_owned();
    tick.save();
    return true;
  }
  if (tick.runtime.get("internet_down_since").truthy()) {
    tick.runtime.set("internet_down_since", nullptr);
    tick.runtime.set("note", "");
    tick.host.alert("Internet restored", "Connection is back — resuming the schedule.", "info");
  }
  return false;
}

// On the wall clock, as the stored local times count.
double seconds_since(const Tick& tick, const LocalDateTime& then) {
  // Counts without a time zone: from 10:00 to 12:00 the next day is 86,400 + 7,200 = 93,600
  // seconds, even if the clocks changed in between.
  const auto wall = [](const LocalDateTime& time) {
    return static_cast<double>(day_number(time) * 86'400 + time.hour * 3600 + time.minute * 60 +
                               time.second) +
           time.microsecond / 1e6;
  };
  return wall(tick.now) - wall(then);
}

// True when a week without long-term grind ended the tick.
bool week_over(Tick& tick) {
  if (tick.config["long_grind"].truthy()) return false;
  const DynValue armed = tick.runtime.get("armed_at");
  const auto since = armed.is_string() ? iso_local_read(armed.text()) : std::nullopt;
  // Without a readable stamp the week does not end; exactly 604,800 seconds, seven days of 86,400,
  // already count as over.
  if (!since || seconds_since(tick, *since) < kWeekSeconds) return false;
  // This turns master off in the file; the next tick reads it as false, and schedule_off then
  // clears armed_at.
  const SwitchOff off = schedule_switch_off(tick.host.store);
  if (off.read_error) {
    tick.runtime.set("note", std::string(kUnreadable) + *off.read_error);
    return true;
  }
  if (off.write_error) {
    // Looked up before the note is overwritten, and by prefix because the error text behind it may
    // differ from tick to tick; the alert is sent once, the write is tried again each time.
    const bool told = py_str(tick.runtime.get("note")).starts_with(kCouldNotDisarm);
    tick.runtime.set("note", std::string(kCouldNotDisarm) + *off.write_error);
    tick.stop_if_owned();
    if (!told) {
      tick.host.alert("Scheduler could not disarm",
                      fmt::format("The schedule ran its week, but its settings could not be saved "
                                  "({}). No new career starts; it retries until the settings file "
                                  "can be written.",
                                  *off.write_error),
                      "warn");
    }
    tick.save();
    return true;
  }
  tick.runtime.set("note", kWeekDone);
  tick.stop_if_owned();
  tick.host.alert("Scheduler disarmed", kWeekDone, "warn");
  tick.save();
  return true;
}

DynValue break_note(const LocalDateTime& until) {
  return fmt::format("On a scheduled break until {}.", hour_minute(until));
}

// True while a random break runs or one begins now.
bool on_break(Tick& tick) {
  const DynValue settings = tick.config["random_breaks"];
  if (!settings.is_object() || !settings["enabled"].truthy()) {
    tick.runtime.set("breaks", DynArray{});
    tick.runtime.set("break_until", nullptr);
    return false;
  }
  const std::string day = weekday_key(tick.now);
  // The plan is drawn once per day and kept in the runtime, as a fresh draw on each tick would
  // keep moving the breaks.
  if (tick.runtime.get("breaks_day") != DynValue(day)) {
    tick.runtime.set("breaks_day", day);
    DynArray planned;
    for (const PlannedBreak& each : random_breaks_plan(tick.config, tick.now, tick.host)) {
      planned.emplace_back(
          DynObject{{"start_min", each.start}, {"len", each.length}, {"done", false}});
    }
    tick.runtime.set("breaks", std::move(planned));
    tick.runtime.set("break_until", nullptr);
    tick.save();
  }
  const DynValue until_text = tick.runtime.get("break_until");
  if (until_text.truthy()) {
    const auto until = until_text.is_string() ? iso_local_read(until_text.text()) : std::nullopt;
    if (until && local_before(tick.now, *until)) {
      tick.stop_if_owned();
      tick.runtime.set("note", break_note(*until));
      tick.save();
      return true;
    }
    // The break has ended, or its end cannot be read. The stop request is withdrawn, so a loop
    // still in its last career carries on.
    tick.runtime.set("break_until", nullptr);
    tick.host.stop_after_career = false;
    tick.runtime.set("note", "");
    tick.save();
  }
  const i64 now_min = tick.now.hour * 60 + tick.now.minute;
  DynValue breaks = tick.runtime.get("breaks");
  if (!breaks.is_array()) return false;
  for (DynValue& each : *breaks.as_array()) {
    if (each["done"].truthy()) continue;
    const i64 start = py_int(py_or(each["start_min"], DynValue(0)));
    const i64 length = py_int(py_or(each["len"], DynValue(0)));
    // The range includes its start and excludes its end. With start 600 and length 20, a tick at
    // 10:05 has now_min 605 and adds 600 + 20 - 605 = 15 minutes, so the break still ends at
    // 10:20; a first tick at 10:20 skips it.
    if (start > now_min || now_min >= start + length) continue;
    each.set("done", true);
    tick.runtime.set("breaks", breaks);
    const LocalDateTime until =
        local_after_minutes(tick.host.zone, tick.now, start + length - now_min);
    tick.runtime.set("break_until", iso_local_text(until));
    tick.stop_if_owned();
    tick.runtime.set("note", break_note(until));
    tick.host.alert("Scheduled break",
                    fmt::format("Taking a {} minute break; the grind resumes at {}.", length,
                                hour_minute(until)),
                    "info");
    tick.save();
    return true;
  }
  return false;
}

}  // namespace

DynValue schedule_tick(ScheduleRuntime& runtime, bool runtime_flag,
                       std::optional<LocalDateTime> fixed_now, ScheduleHost& host) {
  Tick tick{runtime, runtime_flag, host, {}, {}, 0};
  try {
    tick.config = schedule_view(host.store, true);
  } catch (const Error& error) {
    // Damage ends the tick with neither a start nor a stop: a loop that runs goes on as it was.
    runtime.set("note", std::string(kUnreadable) + error.message());
    return runtime.snapshot();
  }
  if (py_str(runtime.get("note")).starts_with(kUnreadable)) runtime.set("note", "");
  // The instant is read from the clock, as the wall clock shows the hour the clocks go back
  // over twice.
  tick.instant =
      fixed_now ? host.zone.to_utc(*fixed_now) : static_cast<i64>(host.environment.now() * 1e6);
  tick.now = fixed_now ? *fixed_now : host.zone.from_utc(tick.instant);
  runtime.set("last_tick", iso_local_text(tick.now));
  // Runs ahead of the gates, so a stop by the user is matched to its window even on ticks that an
  // outage or a break cuts short.
  user_stop_consume(runtime, tick.config, host.zone);

  if (!tick.config.is_object() || !tick.config["master"].truthy()) {
    schedule_off(tick);
    return runtime.snapshot();
  }
  if (internet_down(tick)) return runtime.snapshot();
  if (!runtime.get("armed_at").truthy()) {
    // week_over counts from this stamp. It comes after the connection check, so an outage at the
    // time of arming postpones the week's start.
    runtime.set("armed_at", iso_local_text(tick.now));
    tick.save();
  }
  if (week_over(tick) || on_break(tick)) return runtime.snapshot();
  schedule_window_check(runtime, runtime_flag, tick.config, tick.now, tick.instant, host);
  tick.save();
  return runtime.snapshot();
}

DynValue schedule_status(const ScheduleRuntime& runtime, const std::optional<DynValue>& config,
                         ScheduleHost& host) {
  DynValue cfg;
  if (config) {
    cfg = *config;
  } else {
    try {
      cfg = schedule_view(host.store, false);
    } catch (const Error&) {
      cfg = schedule_config_to_json();
    }
  }
  DynValue state;
  // A configuration the window check cannot evaluate gives a short answer of three members instead
  // of an exception.
  try {
    state = schedule_window_state(cfg, host.environment.local_now(), host.zone);
  } catch (const Error& error) {
    return DynObject{{"armed", false}, {"mode", "unknown"}, {"note", error.message()}};
  }
  const DynValue rt = runtime.snapshot();
  const DynValue& breaks = rt["breaks"];
  const auto fails =
      attempt([&] { return py_int(py_or(rt["consecutive_start_fails"], DynValue(0))); });
  return DynObject{
      {"armed", cfg.is_object() && cfg["master"].truthy()},
      {"mode", state["mode"]},
      {"seconds_to", state["seconds_to"]},
      {"ref", state["ref"]},
      {"window", state["window"]},
      {"loop_owned", rt["loop_owned"].truthy()},
      {"note", rt["note"].truthy() ? rt["note"] : DynValue("")},
      {"last_tick", rt["last_tick"]},
      {"on_break_until", rt["break_until"]},
      {"breaks_planned", breaks.is_array() ? static_cast<i64>(breaks.size()) : i64{0}},
      {"consecutive_start_fails", fails.value_or(0)},
  };
}

}  // namespace velmor::schedule
