/*
 * Fills the schedule host's ports with functions that reach into the bot, the presets, the
 * dailies, the clock and the start gates, so the scheduler itself needs none of them. The ports
 * read live state at each call and keep references to it, so those objects must outlive the host's
 * use of them; the gates are shared instead. Sign-in, career start and dailies start go through
 * gates, where an Error becomes a failed answer and does not reach the scheduler's thread. The
 * remaining functions report the next step and note a stop by the user.
 */
#include "control/schedule/schedule_ports.h"

#include <fmt/core.h>

#include <cmath>
#include <mutex>

#include "accounts/signin/active_account.h"
#include "activities/schedule/schedule_config.h"
#include "activities/schedule/scheduler.h"
#include "career/rotation/rotation_store.h"
#include "career/start/run_request.h"
#include "control/schedule/preset_run_request.h"
#include "core/random/py_random.h"
#include "core/settings/setting_values.h"
#include "core/value/value.h"
#include "platform/ports.h"

namespace velmor::control {
namespace {

using schedule::Answer;
using schedule::LoopState;
using schedule::LoopStatus;

std::string missing(std::string_view feature) {
  return fmt::format("{} is not available in this build yet", feature);
}

// The route's reply, or the text of its failure.
Answer<DynValue> through_gate(const StartGate& gate, std::string_view feature,
                              const DynValue& body) {
  try {
    // A gate that was not set throws inside this try, so the scheduler sees it as an ordinary
    // failed answer with the "not available" text.
    return Answer<DynValue>::ok(start_gate_call(gate, feature, body));
  } catch (const Error& error) {
    return Answer<DynValue>::failed(error.message());
  }
}

std::optional<DynValue> setting_copy(const BotControl& bot, std::string_view key) {
  DynValue value = bot.context.settings.get(key);
  // A null setting is reported as absent, so callers have one case to handle and not two.
  if (value.is_null()) return std::nullopt;
  return value;
}

// The schedule's own stream of draws, apart from the careers'.
struct ScheduleRandom {
  explicit ScheduleRandom(i128 seed) : generator(seed) {}
  // Two ports draw from the one generator, and a draw changes its state, so each holds this lock
  // while drawing.
  std::mutex lock;
  PyRandom generator;
};

void runner_ports(schedule::ScheduleHost& host, BotControl& bot) {
  host.runner.independent_training_running = [&bot] {
    return Answer<bool>::ok(bot.work.is_registered(WorkKind::IndependentTraining));
  };
  host.runner.loop_work_registered = [&bot] {
    return Answer<bool>::ok(bot.work.is_registered(WorkKind::CareerLoop));
  };
  host.runner.loop_state = [&bot] {
    const auto id = bot.work.registered_id(WorkKind::CareerLoop);
    if (!id) return LoopStatus{};
    // Registered work whose loop is not active gives its id with NotRunning, which differs from
    // the default status returned when nothing is registered. The id lets a caller tell one loop
    // from a later one.
    return LoopStatus{*id, bot.careers.loop_active() ? LoopState::Running : LoopState::NotRunning};
  };
}

void session_ports(schedule::ScheduleHost& host, BotControl& bot,
                   std::shared_ptr<const ScheduleGates> gates) {
  host.session.signed_in = [&bot] {
    return bot.context.accounts.game.client.session_is_signed_in();
  };
  host.session.start_block_reason = [&bot] {
    return accounts::signed_in_start_block_reason(bot.context.accounts).value_or("");
  };
  host.session.saved_credential_login = [gates] {
    // Only the error part is passed on; the reply of a successful sign-in is dropped.
    return through_gate(gates->sign_in, "the sign-in", DynObject{}).error;
  };
}

void run_setup_ports(schedule::ScheduleHost& host, BotControl& bot,
                     const roster::PresetStore& presets,
                     std::shared_ptr<const ScheduleGates> gates) {
  host.run_setup.setup_from_preset = [&bot, &presets](std::string_view name) {
    // The scenario is read at each call, so a change of the setting counts from the next window
    // on.
    return preset_run_request(presets, bot.context.accounts.lookup(), name,
                              current_scenario_id(bot.context.settings));
  };
  host.run_setup.saved_setup = [&bot] { return setting_copy(bot, "last_run_request"); };
  host.run_setup.parse_setup = [](const DynValue& saved) {
    try {
      // A saved request that no longer parses becomes a failed answer with the parser's message.
      return Answer<career::RunCareerRequest>::ok(career::run_request_from_json(saved));
    } catch (const Error& error) {
      return Answer<career::RunCareerRequest>::failed(error.message());
    }
  };
  host.run_setup.preset_exists = [&presets](std::string_view name) {
    return presets.get_cached(name).has_value();
  };
  host.run_setup.start_career = [gates](const career::RunCareerRequest& request) {
    DynValue body = career::run_request_to_json(request);
    // A scheduled start runs the window's careers one by one and comes back for the next.
    body.set("dev_mode", false);
    return through_gate(gates->career_start, "the career start", body);
  };
}

void dailies_ports(schedule::ScheduleHost& host, BotControl& bot, DailiesControl& dailies,
                   std::shared_ptr<const ScheduleGates> gates) {
  // At most once a game day, as the account's own claim; its line goes to the schedule's log.
  host.dailies.collect_rewards = [&dailies](const schedule::LogPort& log) {
    // A failed claim is swallowed, so it cannot end the schedule's own work.
    attempt([&] {
      dailies.claim_rewards_due("schedule", [&log](std::string_view line, std::string_view level) {
        // Any level other than "warning" goes to the info sink, and a sink that was not set drops
        // the line.
        const auto& sink = level == "warning" ? log.warning : log.info;
        if (sink) sink(line);
      });
    });
  };
  host.dailies.saved_request = [&bot] { return setting_copy(bot, "last_dailies_request"); };
  host.dailies.start_dailies = [gates](const DynValue& request) {
    return through_gate(gates->dailies_start, "the dailies start", request);
  };
  host.dailies.dailies_running = [&bot] { return bot.work.is_registered(WorkKind::Dailies); };
}

void environment_ports(schedule::ScheduleHost& host, const SchedulePortSources& sources) {
  constexpr i128 kScheduleStream = 4;
  // The offset gives this stream its own seed: a program seed of 100 becomes 104 here. Both random
  // ports share ownership, so the generator lives as long as either of them.
  auto random = std::make_shared<ScheduleRandom>(sources.seed + kScheduleStream);
  Clock& clock = sources.clock;
  const StopSignal& stopping = sources.stopping;
  BotControl& bot = sources.bot;
  // A reference into the host, kept by local_now: the host's zone must stay in place while that
  // port can be called.
  const schedule::LocalZone& zone = host.zone;
  host.environment.now = [&clock] { return clock.now(); };
  // Waits on the stop signal as well as the time, so a long wait does not have to hold up the
  // program's exit.
  host.environment.sleep = [&clock, &stopping](double seconds) { clock.wait(stopping, seconds); };
  host.environment.stopping = [&stopping] { return stopping.raised(); };
  host.environment.local_now = [&clock, &zone] {
    // The clock counts seconds and the zone takes whole microseconds: 1.5 becomes 1500000, and any
    // smaller fraction is cut off.
    return zone.from_utc(static_cast<i64>(clock.now() * 1e6));
  };
  host.environment.random = [random] {
    const std::lock_guard hold(random->lock);
    return random->generator.random();
  };
  host.environment.random_below = [random](u64 bound) {
    // There is no number below 0, so the answer is 0 and no draw is used up.
    if (bound == 0) return u64{0};
    const std::lock_guard hold(random->lock);
    return random->generator.below(bound);
  };
  // The schedule keeps the play session active while it waits for its windows.
  host.environment.stamp_now = [&bot, &clock] {
    const double now = clock.now();
    auto session = bot.run_state.session();
    try {
      session->store.note_activity(now);
    } catch (const Error& error) {
      // A failed write is noted on the session and goes no further, so the schedule keeps waiting.
      session->note_error("activity", error.message());
    }
  };
  // The mutex sits behind a shared pointer because it cannot be copied itself; copies of the port
  // then still share one lock, and two migrations through it cannot overlap.
  host.environment.rotation_migrate = [&bot, lock = std::make_shared<std::mutex>()] {
    const std::lock_guard hold(*lock);
    career::rotation_migrate(bot.context.accounts);
  };
  host.environment.work_kind4_registered = [&bot] {
    return bot.work.is_registered(WorkKind::BootSignIn);
  };
  host.environment.legacy_schedule_value = [&bot] { return setting_copy(bot, "schedule"); };
  host.environment.connect_probe = [](std::string_view address, u16 port, double timeout) {
    constexpr double kShortestProbe = 0.001;
    // Zero, subnormal, infinite and NaN timeouts fail isnormal(), and negative ones fail the
    // second test. So -2 probes for 0.001 seconds, while 0.5 is used as given.
    const bool usable = std::isnormal(timeout) && timeout > 0;
    return platform::tcp_probe(std::string(address), port, usable ? timeout : kShortestProbe);
  };
}

}  // namespace

DynValue start_gate_call(const StartGate& gate, std::string_view name, const DynValue& body) {
  if (!gate) throw runtime_error(missing(name));
  return gate(body);
}

void schedule_ports_plug(schedule::ScheduleHost& host, const SchedulePortSources& sources) {
  runner_ports(host, sources.bot);
  session_ports(host, sources.bot, sources.gates);
  run_setup_ports(host, sources.bot, sources.presets, sources.gates);
  dailies_ports(host, sources.bot, sources.dailies, sources.gates);
  environment_ports(host, sources);
}

std::string schedule_next_step(schedule::ScheduleHost& host) {
  const auto handle = host.runtime_handle();
  if (!handle) return {};
  DynValue config;
  // An unreadable config falls back to a config built without arguments, so the status can still
  // be asked for.
  try {
    config = schedule::schedule_view(host.store, false);
  } catch (const Error&) {
    config = schedule::schedule_config_to_json();
  }
  const auto status =
      attempt([&] { return schedule::schedule_status(handle->state, config, host); });
  if (!status || !(*status)["armed"].truthy() || !(*status)["note"].truthy()) return {};
  return py_str((*status)["note"]);
}

void schedule_user_stop_note(const schedule::ScheduleHost& host, Clock& clock) {
  const auto handle = host.runtime_handle();
  if (!handle) return;
  // Written as local time in the schedule's zone, to the second and without an offset, so a reader
  // has to apply the same zone.
  const schedule::LocalDateTime now = host.zone.from_utc(static_cast<i64>(clock.now() * 1e6));
  handle->state.set("user_stop_at", format_time(now, "%Y-%m-%dT%H:%M:%S"));
  handle->state.set("last_stop_reason", "user");
}

}  // namespace velmor::control
