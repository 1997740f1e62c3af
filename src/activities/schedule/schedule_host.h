// The scheduler's one record of the world: the ports through which it reaches the runner, the
// sign-in, the run setup, the dailies, the environment and the alerts, and the state it shares
// with the dashboard and the career loop (the loop it started, the stop-after-this-career flag,
// the published runtime). A port left empty answers that its feature is not in this build.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "activities/schedule/local_zone.h"
#include "activities/schedule/schedule_store.h"
#include "career/start/run_request.h"
#include "core/value/dyn_value.h"
#include "platform/types.h"

namespace velmor::schedule {

// An operation that can fail answers an error text in place of its result.
template <class T>
struct Answer {
  std::optional<T> value;
  std::string error;
  static Answer ok(T result) { return {std::move(result), {}}; }
  static Answer failed(std::string text) { return {std::nullopt, std::move(text)}; }
};

enum class LoopState { None, NotRunning, Running };
struct LoopStatus {
  u64 id = 0;
  LoopState state = LoopState::None;
};

struct RunnerStatusPort {
  std::function<Answer<bool>()> independent_training_running;
  std::function<Answer<bool>()> loop_work_registered;
  std::function<LoopStatus()> loop_state;
};

struct SessionPort {
  std::function<bool()> signed_in;
  std::function<std::string()> start_block_reason;
  // An empty text when the login was made, whatever it answered.
  std::function<std::string()> saved_credential_login;
};

struct RunSetupPort {
  std::function<Answer<career::RunCareerRequest>(std::string_view preset)> setup_from_preset;
  std::function<std::optional<DynValue>()> saved_setup;
  std::function<Answer<career::RunCareerRequest>(const DynValue& saved)> parse_setup;
  std::function<bool(std::string_view preset)> preset_exists;
  // The run route's reply, with "success" and "detail".
  std::function<Answer<DynValue>(const career::RunCareerRequest& request)> start_career;
};

struct LogPort {
  std::function<void(std::string_view)> info;
  std::function<void(std::string_view)> warning;
  std::function<void(std::string_view)> error;
};

struct DailiesPort {
  std::function<void(const LogPort& log)> collect_rewards;
  std::function<std::optional<DynValue>()> saved_request;
  std::function<Answer<DynValue>(const DynValue& request)> start_dailies;
  std::function<bool()> dailies_running;
};

struct HostEnvironment {
  std::function<double()> now;
  // Returns early when the program stops.
  std::function<void(double seconds)> sleep;
  std::function<bool()> stopping;
  std::function<LocalDateTime()> local_now;
  std::function<double()> random;
  std::function<u64(u64 bound)> random_below;
  std::function<void()> stamp_now;
  std::function<bool()> work_kind4_registered;
  std::function<void()> rotation_migrate;
  std::function<std::optional<DynValue>()> legacy_schedule_value;
  std::function<bool(std::string_view host, u16 port, double timeout)> connect_probe;
};

// Level 0 error, 1 warn, 2 info; an error text when it could not be sent.
struct AlertPort {
  std::function<std::string(std::string_view title, std::string_view message, int level)> notify;
};

struct StartOutcome {
  bool success = false;
  std::string detail;
};

struct ScheduleHost {
  ScheduleHost(ScheduleStore& store, const LocalZone& zone);

  RunnerStatusPort runner;
  SessionPort session;
  RunSetupPort run_setup;
  DailiesPort dailies;
  HostEnvironment environment;
  AlertPort alerts;
  LogPort log;
  ScheduleStore& store;
  const LocalZone& zone;

  std::shared_ptr<ScheduleRuntimeHandle> runtime_handle() const;
  void publish(std::shared_ptr<ScheduleRuntimeHandle> handle);

  bool loop_running() const;
  // Signs in when needed, chooses the preset and starts a career; refusals are outcomes, a
  // wrongly typed value throws.
  StartOutcome scheduled_start(const DynValue& window);
  // Nothing when the dailies ran, else why not.
  std::optional<std::string> scheduled_dailies();
  bool internet_up() const;
  void alert(std::string_view title, std::string_view message, std::string_view level) const;
  bool owned_loop_running() const;
  void clear_owned_loop();
  void clear_start_retry() const;

  std::atomic<bool> stop_after_career{false};
  std::atomic<bool> started{false};
  bool runtime_flag = true;

 private:
  void record_owned_loop();

  mutable std::mutex runtime_slot_mutex_;
  std::shared_ptr<ScheduleRuntimeHandle> runtime_slot_;
  mutable std::mutex owned_mutex_;
  bool owned_ = false;
  u64 owned_id_ = 0;
};

// What the career loop asks at the end of each career.
bool schedule_owns_loop(const ScheduleHost& host);
bool schedule_stop_requested(const ScheduleHost& host);
// Both of them: the loop is the scheduler's and its window is over.
bool schedule_window_over(const ScheduleHost& host);

}  // namespace velmor::schedule
