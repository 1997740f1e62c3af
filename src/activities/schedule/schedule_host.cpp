/*
 * Carries out what the scheduler decides: starting a career, running the dailies, probing the
 * network and sending alerts, all through ports that may be empty. A start passes through the
 * running check, the sign-in, the choice of preset and the run setup before it reaches the runner,
 * and the first obstacle ends it with a refusal text. A successful start records the loop's id,
 * and the functions at the end compare that record with the runner's current loop to tell the
 * career loop whether its window is over. The published runtime and the ownership record each have
 * their own mutex.
 */
#include "activities/schedule/schedule_host.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/text/text.h"
#include "core/value/value.h"

namespace velmor::schedule {
namespace {

// Dailies are waited for at most 7200 seconds, two hours, and looked at every 3 seconds.
constexpr double kDailiesLongest = 7200;
constexpr double kDailiesPoll = 3;
constexpr double kProbeTimeout = 2.0;

std::string missing(std::string_view feature) {
  return fmt::format("{} is not available in this build yet", feature);
}

template <class T>
bool answered_true(const std::function<Answer<T>()>& operation) {
  // An empty port and a failed answer both count as no, and the error text is dropped.
  if (!operation) return false;
  const Answer<T> answer = operation();
  return answer.value && *answer.value;
}

// The get rule on a window or configuration member.
DynValue get_member(const DynValue& container, std::string_view key) {
  // A falsy container, such as null or an empty object, reads as null; a truthy one that is no
  // object throws, as Python's get would.
  if (!container.truthy()) return nullptr;
  if (!container.is_object()) throw py_attribute_error(container, "get");
  return container[key];
}

std::string stripped(const DynValue& value) { return std::string(py_strip(py_str(value))); }

bool is_default_name(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower == "default";
}

std::string start_summary(const career::RunCareerRequest& request) {
  return fmt::format(
      "preset={} trainee={} deck={} scenario={} parents=({},{}) backup={} rental={} "
      "friend=({},{}) supports=[{}]",
      py_repr(DynValue(request.preset_name)), request.card_id, request.deck_id, request.scenario_id,
      request.parent_id_1, request.parent_id_2, request.backup_parent_id,
      request.rental_trained_chara_id, request.friend_viewer_id, request.friend_card_id,
      fmt::join(request.support_card_ids, ", "));
}

}  // namespace

ScheduleHost::ScheduleHost(ScheduleStore& store, const LocalZone& zone) : store(store), zone(zone) {
  // The log functions get empty bodies so they can be called unchecked, unlike the other ports,
  // which are tested before use. The store and the zone are held by reference and must outlive the
  // host.
  log.info = log.warning = log.error = [](std::string_view) {};
}

std::shared_ptr<ScheduleRuntimeHandle> ScheduleHost::runtime_handle() const {
  const std::lock_guard hold(runtime_slot_mutex_);
  // The caller gets its own share of the handle, which stays alive after the lock is released even
  // if publish replaces it meanwhile.
  return runtime_slot_;
}

void ScheduleHost::publish(std::shared_ptr<ScheduleRuntimeHandle> handle) {
  const std::lock_guard hold(runtime_slot_mutex_);
  runtime_slot_ = std::move(handle);
}

// Any one of the three sources is enough, and a later one is asked only when those before it said
// no.
bool ScheduleHost::loop_running() const {
  if (answered_true(runner.independent_training_running)) return true;
  if (answered_true(runner.loop_work_registered)) return true;
  return runner.loop_state && runner.loop_state().state == LoopState::Running;
}

// The running check comes first, so a loop that someone else started is left alone before any
// sign-in is tried.
StartOutcome ScheduleHost::scheduled_start(const DynValue& window) {
  const auto refused = [](std::string detail) { return StartOutcome{false, std::move(detail)}; };
  if (loop_running()) return refused("a career loop is already running - left it alone");
  const auto signed_in = [&] { return session.signed_in && session.signed_in(); };
  if (!signed_in()) {
    log.info("Not signed in - trying the saved-credential login...");
    const std::string failure =
        session.saved_credential_login ? session.saved_credential_login() : missing("the sign-in");
    if (!failure.empty()) return refused("the saved-credential login failed: " + failure);
    // An empty failure text says only that the login was made, not that it gave a session, so the
    // session is asked for again.
    if (!signed_in()) {
      return refused(
          "not signed in, and the saved-credential login produced no session - leave the bot "
          "signed in for scheduled runs");
    }
  }
  if (session.start_block_reason) {
    if (std::string reason = session.start_block_reason(); !reason.empty()) return refused(reason);
  }

  // An unreadable schedule does not stop the start. With config empty, no random or default preset
  // is looked up, and a window without its own preset goes on to the saved run setup.
  std::optional<DynValue> config;
  try {
    config = schedule_view(store, true);
  } catch (const Error& error) {
    log.warning(fmt::format(
        "The schedule could not be read ({}) - keeping the current preset for this window.",
        error.message()));
  }

  std::string name;
  const DynValue chosen = get_member(window, "preset");
  if (chosen.truthy()) name = stripped(chosen);
  // "Default" is what normalisation writes into a window without a preset, so it is treated like
  // an empty name: the random order is tried first, then default_preset.
  if (name.empty() || is_default_name(name)) {
    name.clear();
    bool drawn = false;
    if (config) {
      const DynValue order = get_member(*config, "random_order");
      if (order.truthy()) {
        const DynValue presets = get_member(order, "presets");
        std::vector<std::string> names;
        for (const DynValue& item : py_list(presets.truthy() ? presets : DynValue(DynArray{}))) {
          if (std::string each = stripped(item); !each.empty()) names.push_back(std::move(each));
        }
        if (get_member(order, "enabled").truthy() && !names.empty()) {
          // The index is held to the last name in case the port returns the bound itself; names is
          // not empty here, so size minus 1 cannot wrap.
          const u64 index = std::min<u64>(environment.random_below(names.size()), names.size() - 1);
          name = names[index];
          drawn = true;
        }
      }
      if (!drawn) {
        const DynValue& fallback = (*config)["default_preset"];
        name = fallback.truthy() ? stripped(fallback) : "";
      }
    }
  }

  std::optional<career::RunCareerRequest> request;
  // This text appears in the refusal only if no preset was named; a failed preset setup replaces
  // it with its own error.
  std::string reason = "this window names no preset";
  if (!name.empty()) {
    auto built = run_setup.setup_from_preset
                     ? run_setup.setup_from_preset(name)
                     : Answer<career::RunCareerRequest>::failed(missing("the preset setup"));
    if (built.value) {
      request = std::move(built.value);
    } else {
      log.warning(fmt::format(
          "The scheduled preset cannot start a career on its own ({}) - falling back to the last "
          "run setup.",
          built.error));
      if (!built.error.empty()) reason = built.error;
    }
  }
  if (!request) {
    const std::optional<DynValue> saved =
        run_setup.saved_setup ? run_setup.saved_setup() : std::nullopt;
    if (!saved || !saved->truthy()) {
      return refused(fmt::format(
          "nothing to run: {}, and there is no saved run setup to fall back on - start a career "
          "once from Setup so the scheduler has something to replay",
          reason));
    }
    auto parsed = run_setup.parse_setup
                      ? run_setup.parse_setup(*saved)
                      : Answer<career::RunCareerRequest>::failed(missing("the run setup"));
    if (!parsed.value) return refused("the saved run setup is invalid (" + parsed.error + ")");
    request = std::move(parsed.value);
    // Only the preset's name is swapped in; trainee, deck and the rest stay as saved. If the
    // preset does not exist, the saved setup keeps its own preset name.
    if (!name.empty() && run_setup.preset_exists && run_setup.preset_exists(name)) {
      log.info(fmt::format(
          "Preset {} has no saved selection - running it with the last career's selection.",
          py_repr(DynValue(name))));
      request->preset_name = name;
    }
  }
  if (py_strip(request->preset_name).empty())
    return refused("the run setup carries no preset name");

  // Cleared before the career starts, since a request left over from an earlier window would make
  // schedule_window_over end the new loop after its first career.
  stop_after_career = false;
  const auto clock_text = [&](std::string_view key) {
    // Only a falsy window can be a non-object here, as get_member has already thrown for the
    // others.
    return window.is_object() ? py_str(window[key]) : std::string("None");
  };
  log.info(fmt::format("Window {}-{}: starting the grind. {}", clock_text("s"), clock_text("e"),
                       start_summary(*request)));
  const Answer<DynValue> reply = run_setup.start_career
                                     ? run_setup.start_career(*request)
                                     : Answer<DynValue>::failed(missing("the career start"));
  if (!reply.value) return refused("the career failed to start: " + reply.error);
  if (reply.value->is_object() && (*reply.value)["success"].truthy()) {
    // Ownership is recorded only after a reported success, so a refused start never claims a loop.
    record_owned_loop();
    return {true, "started " + request->preset_name};
  }
  const DynValue& detail = (*reply.value)["detail"];
  std::string text = reply.value->is_object() && detail.truthy() ? py_str(detail) : "";
  return refused(text.empty() ? "the career failed to start" : text);
}

// Rewards are collected before the saved request is looked at, so that happens even when no
// dailies were set up. The returned text means that the dailies did not start; a wait that runs
// out or is cut short by a stopping program returns nothing.
std::optional<std::string> ScheduleHost::scheduled_dailies() {
  if (session.signed_in && session.signed_in() && dailies.collect_rewards) {
    dailies.collect_rewards(log);
  }
  const std::optional<DynValue> request =
      dailies.saved_request ? dailies.saved_request() : std::nullopt;
  if (!request || !request->truthy()) {
    return "no dailies have been set up yet. Open the Dailies page, tick what you want and run it "
           "once - the scheduler replays those choices at every window. Nothing was run; the "
           "careers start as normal.";
  }
  const Answer<DynValue> reply = dailies.start_dailies
                                     ? dailies.start_dailies(*request)
                                     : Answer<DynValue>::failed(missing("the dailies start"));
  if (!reply.value) return reply.error;
  if (!reply.value->is_object() || !(*reply.value)["success"].truthy()) {
    const DynValue& detail = (*reply.value)["detail"];
    std::string text = reply.value->is_object() && detail.truthy() ? py_str(detail) : "";
    return text.empty() ? "dailies did not start" : text;
  }
  log.info("Dailies started at the window's opening; waiting for them.");
  const double deadline = environment.now() + kDailiesLongest;
  const auto running = [&] { return dailies.dailies_running && dailies.dailies_running(); };
  // A program that stops ends the wait: its sleeps return at once from then on.
  const auto stopping = [&] { return environment.stopping && environment.stopping(); };
  while (running() && environment.now() < deadline && !stopping()) {
    environment.sleep(kDailiesPoll);
  }
  // Tested before running, so a stopping program logs neither completion nor an overrun.
  if (stopping()) return std::nullopt;
  if (running()) {
    log.error("Dailies still running after 2h - starting the grind anyway.");
  } else {
    log.info("Dailies complete.");
  }
  return std::nullopt;
}

// One successful connection is enough, and the probes stop there. Each host is tried on a second
// port, so a network that blocks only one of them does not count as down. Without a probe port the
// answer is down.
bool ScheduleHost::internet_up() const {
  struct Probe {
    std::string_view host;
    u16 port;
  };
  constexpr Probe kProbes[] = {
      {"1.1.1.1", 443}, {"8.8.8.8", 443}, {"1.1.1.1", 53}, {"8.8.8.8", 53}};
  if (!environment.connect_probe) return false;
  return std::any_of(std::begin(kProbes), std::end(kProbes), [&](const Probe& probe) {
    return environment.connect_probe(probe.host, probe.port, kProbeTimeout);
  });
}

void ScheduleHost::alert(std::string_view title, std::string_view message,
                         std::string_view level) const {
  // A level other than "warn" or "error" is sent as info, so a misspelt level still goes out. A
  // failed alert is only logged and does not reach the caller.
  const int code = level == "warn" ? 1 : level == "error" ? 0 : 2;
  const std::string failure =
      alerts.notify ? alerts.notify(title, message, code) : missing("the schedule alert");
  if (!failure.empty()) log.warning("schedule alert not sent: " + failure);
}

void ScheduleHost::record_owned_loop() {
  // The runner is asked before the lock is taken, so no port runs under owned_mutex_. Without a
  // loop_state port the status is None and nothing is owned.
  const LoopStatus status = runner.loop_state ? runner.loop_state() : LoopStatus{};
  const std::lock_guard hold(owned_mutex_);
  owned_ = status.state != LoopState::None;
  owned_id_ = status.id;
}

// The record is copied under the lock and compared after its release. The id matters as much as
// the state: if loop 4 was recorded and loop 5 is now running, the answer is false.
bool ScheduleHost::owned_loop_running() const {
  bool owned = false;
  u64 id = 0;
  {
    const std::lock_guard hold(owned_mutex_);
    owned = owned_;
    id = owned_id_;
  }
  if (!owned || !runner.loop_state) return false;
  const LoopStatus status = runner.loop_state();
  return status.id == id && status.state == LoopState::Running;
}

void ScheduleHost::clear_owned_loop() {
  const std::lock_guard hold(owned_mutex_);
  owned_ = false;
  owned_id_ = 0;
}

void ScheduleHost::clear_start_retry() const {
  // Until a runtime has been published there is no handle, and the call does nothing.
  if (const auto handle = runtime_handle()) handle->state.clear_start_retry();
}

// Both records must agree. The loop_owned flag is part of the saved state and can survive a
// restart, while the host's own record starts empty in each process, so a flag read from the file
// does not claim a loop on its own.
bool schedule_owns_loop(const ScheduleHost& host) {
  const auto handle = host.runtime_handle();
  if (!handle || !handle->state.get("loop_owned").truthy()) return false;
  return host.owned_loop_running();
}

bool schedule_stop_requested(const ScheduleHost& host) { return host.stop_after_career; }

bool schedule_window_over(const ScheduleHost& host) {
  // The flag is a plain atomic read, so the locks and the runner's port are used only once a stop
  // has been requested.
  return schedule_stop_requested(host) && schedule_owns_loop(host);
}

}  // namespace velmor::schedule
