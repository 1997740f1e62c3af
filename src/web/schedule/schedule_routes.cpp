/*
 * Answers the requests that read, replace and report on the weekly schedule. Both GET handlers
 * take the configuration from the same helper, which falls back to the default; one then evaluates
 * the windows at the current local time, the other asks the scheduler for its status through the
 * host. A POST is tested for the retired shape and for non-finite numbers before the store is
 * asked to write, and the host's start retry is cleared after a save that succeeded. Registration
 * adds the template routes with the same context.
 */
#include "web/schedule/schedule_routes.h"

#include <array>
#include <utility>

#include "activities/schedule/schedule_config.h"
#include "activities/schedule/schedule_host.h"
#include "activities/schedule/scheduler.h"
#include "activities/schedule/window_state.h"
#include "core/log/log.h"
#include "core/settings/settings_store.h"
#include "core/time/date_time.h"
#include "core/value/value.h"
#include "web/schedule/schedule_routes_parts.h"

namespace velmor::web {
namespace {

constexpr Logger kLog("velmor.schedule");

constexpr std::string_view kRetiredShape =
    "This is the retired fire-once schedule shape (days as numbers + one time + a career count). "
    "The schedule is now a weekly grid of windows - post the config from the Schedule page. "
    "Nothing was changed.";
constexpr std::string_view kNotARealNumber =
    "A number in this schedule is not a real number (Infinity or NaN). Nothing was changed.";
constexpr std::string_view kNotStarted = "the scheduler thread has not started yet";

// The display form of the next boundary; null when it is no readable local time.
DynValue boundary_display(const DynValue& ref) {
  const std::string* text = ref.as_string();
  return text ? DynValue(schedule_time_display(*text)) : DynValue();
}

// A window evaluation that fails ends the worker with its kind, and with its message in the form
// in which the scheduler itself reports its errors.
DynValue window_state_now(schedule::ScheduleHost& host, const DynValue& config) {
  // The table pairs an error kind with the word that wraps its message: a ValueError with the
  // message x is rethrown as a ValueError whose message is Value(...) around the quoted x. A kind
  // that is not listed passes through unchanged.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kVariants{{
      {"TypeError", "Type"},
      {"ValueError", "Value"},
      {"OverflowError", "Overflow"},
      {"AttributeError", "Attribute"},
      {"IndexError", "Index"},
  }};
  try {
    return schedule::schedule_window_state(config, host.environment.local_now(), host.zone);
  } catch (const Error& error) {
    for (const auto& [kind, variant] : kVariants) {
      if (error.kind() != kind) continue;
      throw Error(error.kind(), fmt::format("{}({})", variant, debug_quoted(error.message())));
    }
    throw;
  }
}

// Either a career is already set up to be run, or one is in progress on the account.
bool has_run_config(const ScheduleRoutesContext& context) {
  // Kept in a named local because record may refer into it. A missing record or career reads as
  // empty, so the answer then rests on last_run_request alone.
  const DynValue account = context.account_data();
  const DynObject& record = py_dict_or_empty(account, "get");
  const bool career_active = py_dict_or_empty(record["career"], "get")["active"].truthy();
  return context.settings.get("last_run_request").truthy() || career_active;
}

Reply get_schedule(const ScheduleRoutesContext& context) {
  const DynValue config = schedule_config_or_default(context.host);
  const DynValue state = window_state_now(context.host, config);

  // The configuration's own keys go in first, so success, next_run, mode and has_run_config below
  // win over a key of the same name.
  DynObject reply = config.is_object() ? config.members() : DynObject{};
  reply.set("success", true);
  reply.set("next_run", boundary_display(state["ref"]));
  reply.set("mode", state["mode"]);
  reply.set("has_run_config", has_run_config(context));
  return reply;
}

// The single fire-once schedule of old releases; a page left open from one may still post it.
bool is_retired_shape(const DynValue& body) {
  if (body["days"].is_array()) return true;
  for (const char* key : {"career_runs", "run_once", "after"}) {
    if (body.contains(key)) return true;
  }
  // Presence decides here, not the value: {"enabled": true} counts as retired, while {"enabled":
  // true, "master": false} does not.
  return body.contains("enabled") && !body.contains("master");
}

std::string repr_or_none(const DynValue& object, std::string_view key) {
  return object.is_object() ? py_repr(object[key]) : "None";
}

Reply set_schedule(const ScheduleRoutesContext& context, const RouteCall& call) {
  // The detail form is kept beside the converted value because the check for non-finite numbers
  // works on it. The shape is tested first, so an old page gets the message about its format even
  // when it also holds such a number.
  const DetailValue detail = call.body_object_detail();
  const DynValue body = detail_to_value(detail);
  if (is_retired_shape(body)) return failure_detail(kRetiredShape);
  if (detail_has_nonfinite(detail)) return failure_detail(kNotARealNumber);

  DynValue saved;
  try {
    saved = schedule::schedule_config_save_locked(context.host.store, body, true);
  } catch (const Error& error) {
    kLog.error("Schedule save failed to persist: {}", error.message());
    return failure_detail("Could not save the schedule to disk: " + error.message());
  }
  kLog.info("Schedule saved: armed={}, long_grind={}, breaks={}.", py_repr(saved["master"]),
            py_repr(saved["long_grind"]), repr_or_none(saved["random_breaks"], "enabled"));
  // Reached after a successful save; both refusals and a failed write leave the host's retry state
  // alone.
  context.host.clear_start_retry();
  // saved is moved from here, so the log line that reads it has to come first.
  return DynObject{{"success", true}, {"schedule", std::move(saved)}};
}

DynObject scheduler_snapshot(const ScheduleRoutesContext& context, const DynValue& config) {
  // Without a handle the status is a placeholder with no ref, which makes next_boundary null in
  // the caller.
  const auto handle = context.host.runtime_handle();
  if (!handle) {
    return {{"armed", config["master"].truthy()}, {"mode", "unknown"}, {"note", kNotStarted}};
  }
  try {
    return schedule::schedule_status(handle->state, config, context.host).members();
  } catch (const Error& error) {
    throw Error("TickError", py_error_display(error));
  }
}

Reply get_schedule_status(const ScheduleRoutesContext& context) {
  const DynValue config = schedule_config_or_default(context.host);
  DynObject status = scheduler_snapshot(context, config);
  const DynValue ref = status["ref"];
  status.set("success", true);
  status.set("next_boundary", boundary_display(ref));
  status.set("soft_stop", context.host.stop_after_career.load());
  status.set("loop_active", context.host.loop_running());
  status.set("tick_seconds", static_cast<i64>(schedule::kTickSeconds));
  return status;
}

}  // namespace

DynValue schedule_config_or_default(schedule::ScheduleHost& host) {
  // A failed read is swallowed here, so the GET handlers go on with the default grid instead of
  // reporting it.
  return attempt([&] { return schedule::schedule_view(host.store, false); })
      .value_or(schedule::schedule_config_to_json());
}

void add_schedule_routes(RouteTable& table, const ScheduleRoutesContext& context) {
  table.add(Dialect::Automation, context,
            {ROUTE(GET, "/api/schedule", get_schedule), ROUTE(POST, "/api/schedule", set_schedule),
             ROUTE(GET, "/api/schedule/status", get_schedule_status)});
  add_schedule_template_routes(table, context);
}

}  // namespace velmor::web
