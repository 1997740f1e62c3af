/*
 * Writes and reads the status record and the run info that copies of an ItRunnerHandle share.
 * Updates change small pieces under the lock of the record concerned, while it_status_json copies
 * both records, one lock after the other, and builds the dashboard's object from the copies,
 * rewording the stored texts on the way out. Log lines also go to the trace and to a listener,
 * which is called after the locks taken here are released. A new run must pass through
 * it_status_starting, which clears the stop flag that it_stop_request raised.
 */
#include "activities/independent_training/runner/it_status.h"

#include <cmath>

#include "core/log/log.h"
#include "core/text/text.h"
#include "core/time/clock.h"
#include "core/time/date_time.h"

namespace velmor::activities {
namespace {

constexpr Logger kLog(kItSessionLogTarget);

// JSON has no number for infinity or NaN, so such a value becomes null. Finite ones pass
// unchanged, 0 included.
DynValue finite_or_null(double value) {
  return std::isfinite(value) ? DynValue(value) : DynValue();
}

DynValue plan_json(const ItPlan& plan) {
  return DynObject{{"race_source", plan.race_source},
                   {"skill_source", plan.skill_source},
                   {"races_requested", plan.races_requested},
                   {"races_accepted", plan.races_accepted},
                   {"skills", plan.skills},
                   {"ground", plan.ground},
                   {"focus", plan.focus},
                   {"tp", plan.tp}};
}

DynValue status_json(const ItStatus& status) {
  DynArray log;
  for (const ItStatusLine& line : status.log) {
    log.push_back(DynObject{{"time", line.time}, {"detail", line.detail}});
  }
  // The running flag written here is the stored one; it_status_json replaces it with the caller's.
  DynObject json{{"running", status.running},
                 {"state", status.state},
                 {"message", status.message},
                 {"sessions_completed", status.sessions_completed},
                 {"session_ends_at", finite_or_null(status.session_ends_at)},
                 {"seconds_remaining", status.seconds_remaining},
                 {"session_seconds", finite_or_null(status.session_seconds)},
                 {"started_at", finite_or_null(status.started_at)},
                 {"clock_offset_learned", status.clock_offset_learned},
                 {"clock_offset", finite_or_null(status.clock_offset)},
                 {"agenda", plan_json(status.agenda)},
                 {"log", std::move(log)}};
  // When these two are unset their keys are left out, so a reader can tell "not known" from false.
  if (status.supported) json.set("supported", *status.supported);
  if (status.support_detail) json.set("support_detail", *status.support_detail);
  return json;
}

// These keys go to the top level of the same object as the status, so a new name must not match
// one from status_json, or it would overwrite that value. The source_mode is not written here: it
// goes into the agenda.
void run_info_append(DynValue& json, const ItRunInfo& info) {
  json.set("phase", info.phase);
  json.set("session_started_at", finite_or_null(info.session_started_at));
  json.set("wait_until", info.wait_until);
  json.set("card_id", info.card_id);
  json.set("parked", info.parked);
  json.set("parked_reason", info.parked_reason);
  json.set("fans_banked", info.fans_banked);
  json.set("last_fans", info.last_fans);
  json.set("last_banked_at", finite_or_null(info.last_banked_at));
  json.set("borrow_note", info.borrow_note);
  // A scenario_id of 0 means that none is set and leaves the key out. The two counters below are
  // optionals instead, so a real 0 in them is still sent.
  if (info.scenario_id != 0) json.set("scenario_id", info.scenario_id);
  if (info.sessions_target) json.set("sessions_target", *info.sessions_target);
  if (info.sessions_done_before) json.set("sessions_done_before", *info.sessions_done_before);
}

}  // namespace

void it_status_log(const ItRunnerHandle& handle, std::string_view text) {
  kLog.info("{}", text);
  // A handle without a clock can still log; its lines carry an empty time.
  const std::string time =
      handle.clock ? format_time(local_time_of(handle.clock->now()), "%H:%M:%S") : std::string();
  {
    // The inner scope ends this lock before the listener runs. A listener that reads the status
    // would otherwise wait on a lock its own thread holds.
    auto status = handle.status->lock();
    status->log.push_back({time, std::string(text)});
    // Trims from the front: with 201 lines the erased range runs from the start to 200 before the
    // end, which is one line, the oldest.
    if (status->log.size() > kItStatusLogLines) {
      status->log.erase(status->log.begin(),
                        status->log.end() - static_cast<std::ptrdiff_t>(kItStatusLogLines));
    }
  }
  // The listener is copied out under its lock and called after the release, so it can be replaced
  // while a call is still running.
  const ItLogSink sink = *handle.log_sink->lock();
  if (!sink) return;
  try {
    sink(text);
  } catch (const std::exception& error) {
    // Goes to the trace only. Reporting the failure through it_status_log would call the same
    // failing listener again.
    kLog.debug("the status log's listener failed: {}", error.what());
  }
}

void it_status_set(const ItRunnerHandle& handle, std::optional<std::string_view> state,
                   std::optional<std::string_view> phase, std::optional<std::string_view> message) {
  // The phase belongs to the run info and has its own lock, released before the status is locked.
  // A reader may therefore briefly see the new phase with the old state.
  if (phase) handle.run_info->lock()->phase = std::string(*phase);
  if (state) {
    auto status = handle.status->lock();
    status->state = std::string(*state);
    if (message) status->message = std::string(*message);
  } else if (message) {
    it_status_set_message(handle, *message);
  }
}

void it_status_set_message(const ItRunnerHandle& handle, std::string_view message) {
  handle.status->lock()->message = std::string(message);
}

void it_stop_request(const ItRunnerHandle& handle) {
  // The flag goes up before the wake call, so a runner that is woken already finds it set.
  handle.stop->store(true);
  it_status_set_message(handle, "Stopping after the current step…");
  // The handle starts with an empty function here, and calling an empty std::function throws.
  if (*handle.wake) (*handle.wake)();
}

void it_status_starting(const ItRunnerHandle& handle, bool clock_offset_learned,
                        double clock_offset) {
  // An earlier stop leaves the flag raised, and a new run would see it as its own stop request.
  handle.stop->store(false);
  // Fields not named here take their defaults, so the old log, the session count and the support
  // verdict are gone after the swap below.
  ItStatus fresh{.started_at = handle.clock ? handle.clock->now() : 0,
                 .clock_offset_learned = clock_offset_learned,
                 .clock_offset = clock_offset};
  fresh.message = "Starting...";
  *handle.status->lock() = std::move(fresh);
  *handle.run_info->lock() = ItRunInfo{};
  // Has to follow the reset of the run info, which would wipe the phase again.
  it_status_set(handle, std::nullopt, "starting", "Starting…");
}

DynValue it_status_json(const ItRunnerHandle& handle, bool running) {
  // Both records are copied under their locks and the JSON is built from the copies, so the runner
  // is not held up by it. The two copies can stem from slightly different moments.
  const ItStatus status = *handle.status->lock();
  DynValue json = status_json(status);
  const ItRunInfo info = *handle.run_info->lock();
  json.set("running", running);
  run_info_append(json, info);
  if (json["agenda"].is_object()) json.slot("agenda").set("source_mode", info.source_mode);
  // The rewording touches only the JSON; the stored message and log lines keep their original
  // text.
  if (const std::string* message = json["message"].as_string()) {
    json.set("message", it_message_reword(*message));
  }
  if (DynArray* lines = json.slot("log").as_array()) {
    for (DynValue& line : *lines) {
      if (const std::string* detail = line["detail"].as_string()) {
        line.set("detail", it_message_reword(*detail));
      }
    }
  }
  return json;
}

// The replacements run in table order, each on the result of the one before, so an entry can match
// text that an earlier entry produced. For example, "Free a slot (account page -> Veterans)"
// becomes "Free a slot (the Veterans page)". Text without a match comes back unchanged.
std::string it_message_reword(std::string_view text) {
  static constexpr std::pair<std::string_view, std::string_view> kRewords[] = {
      {"Dovrel", "Velmor"},
      {"Pin another borrowed card in the account's Training settings",
       "Pin another borrowed card on the Training tab"},
      {"(account page -> Veterans)", "(the Veterans page)"},
      {"No race schedule set on this account's page",
       "No race schedule set in the preset's Racing box"}};
  std::string reworded(text);
  for (const auto& [from, to] : kRewords) reworded = replace_all(reworded, from, to);
  return reworded;
}

}  // namespace velmor::activities
