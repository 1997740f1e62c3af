/*
 * Keeps the run's status, the session's statistics and the user's requests under three separate
 * locks, and builds the dashboard's answer from them. A request wakes sleepers through a condition
 * variable, and a change counter tells them that something happened. flags() holds two locks at
 * once and takes the status lock before the request lock; code that took them the other way round
 * could deadlock with it.
 */
#include "career/runner/run_state.h"

#include <cmath>

#include "career/runner/runner_log.h"
#include "core/time/clock.h"
#include "core/value/lenient.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

// A snapshot that cannot be built shows as empty; it never costs the dashboard its status.
template <class Build>
DynValue snapshot_or_empty(RunState::Session& session, std::string_view step, Build build) {
  try {
    return build();
  } catch (const Error& error) {
    session.note_error(step, error.message());
    return DynObject{};
  }
}

DynValue session_view(RunState::Session& session, const DynValue& card_id, double now) {
  const SessionStatsStore& store = session.store;
  // Each snapshot is guarded separately, so when one fails the other still shows.
  DynValue stats =
      snapshot_or_empty(session, "session_snapshot", [&] { return store.session_snapshot(now); });
  DynValue records = snapshot_or_empty(session, "records_snapshot",
                                       [&] { return store.records_snapshot(card_id); });
  // Read after both snapshots, so a failure that either has just noted already shows in this
  // answer.
  const std::string& note = session.error_note;
  return DynObject{{"stats", std::move(stats)},
                   {"records", std::move(records)},
                   {"error", note.empty() ? DynValue() : DynValue(note)}};
}

}  // namespace

DynValue RunFlags::to_value() const {
  return DynObject{{"running", running},
                   {"parked", parked},
                   {"pause_requested", pause_requested},
                   {"stop_requested", stop_requested}};
}

DynObject initial_run_status() {
  return {{"run_id", nullptr},
          {"running", false},
          {"preset", ""},
          {"scenario_id", 0},
          {"turn", 0},
          {"steps", 0},
          {"last_action", ""},
          {"last_error", ""},
          {"finished", false},
          {"skills_bought", 0},
          {"items_bought", 0},
          {"items_used", 0},
          {"clocks_used", 0},
          {"log", DynArray{}},
          {"action_history", DynArray{}},
          {"turn_details", DynObject{}},
          {"start_time", 0},
          {"start_turn", 1},
          {"last_fans", 0},
          {"total_run_time", ""},
          {"run_history", DynArray{}}};
}

void RunState::Session::note_error(std::string_view step, std::string_view error) {
  // An earlier note is kept, since later failures often follow from the first; the log still gets
  // each one.
  if (error_note.empty()) error_note = fmt::format("{}: {}", step, error);
  kRunnerLog.warn("session stats {} failed: {}", step, error);
}

RunState::RunState(SessionStatsStore session_store)
    : session_(Session{.store = std::move(session_store)}) {}

// The lock lasts until the end of the full expression, so the value is copied out before another
// thread can change it.
DynValue RunState::get(std::string_view key) const { return lock()->status[key]; }

bool RunState::flag(std::string_view key) const { return lock()->status[key].truthy(); }

i64 RunState::count(std::string_view key) const { return quiet_int(lock()->status[key]); }

void RunState::set(std::string_view key, DynValue value) {
  lock()->status.set(key, std::move(value));
}

void RunState::update(DynObject members) {
  // One lock covers the whole batch, so no reader sees half of it.
  const auto shared = lock();
  for (auto& [key, value] : members) shared->status.set(key, std::move(value));
}

void RunState::increase(std::string_view key, i64 amount) {
  const auto shared = lock();
  // Reading and writing share one lock, so two increases at once can't lose one; a sum beyond the
  // range stays at its limit.
  shared->status.set(key, saturating_add(quiet_int(shared->status[key]), amount));
}

RunFlags RunState::flags() const {
  const auto shared = lock();
  const Requests requests = requests_.copy();
  return {.running = shared->status["running"].truthy(),
          .parked = shared->status["paused"].truthy(),
          .pause_requested = requests.pause,
          .stop_requested = requests.stop};
}

void RunState::request_stop() { change_request(&Requests::stop, true); }
void RunState::clear_stop() { change_request(&Requests::stop, false); }
void RunState::request_pause() { change_request(&Requests::pause, true); }
void RunState::resume() { change_request(&Requests::pause, false); }

bool RunState::stop_requested() const { return requests_.lock()->stop; }
bool RunState::pause_requested() const { return requests_.lock()->pause; }

void RunState::change_request(bool Requests::*request, bool value) {
  requests_.with([&](Requests& requests) {
    requests.*request = value;
    // Counted even when the value stays the same, so a repeated request also wakes a sleeper.
    ++requests.changes;
  });
  requests_changed_.notify_all();
}

void RunState::sleep(Clock& clock, double seconds) {
  // NaN, infinite, zero and negative lengths return at once.
  if (!std::isfinite(seconds) || seconds <= 0) return;
  auto requests = requests_.lock();
  if (requests->stop) return;
  // The count is compared rather than the flags: a pause that is withdrawn before the sleeper
  // wakes leaves the flags as they were, but takes the count from 4 to 6. The lock taken above is
  // handed to the wait, so no request can slip in unnoticed between this reading and the wait.
  const u32 seen = requests->changes;
  clock.wait_until(requests_changed_, requests.held(), seconds,
                   [&] { return requests->changes != seen; });
}

DynValue runner_status(RunState& run_state, double now) {
  // Read before the status is locked below, because flags() takes that lock itself.
  const RunFlags flags = run_state.flags();
  DynObject answer;
  {
    const auto shared = run_state.lock();
    // Copied so that the status lock is released before the session lock is taken, which may be
    // held during a file write.
    answer = shared->status;
    answer.set("burn_clocks", shared->burn_clocks);
    answer.set("session_runs_completed", shared->session_runs_completed);
    answer.set("session_run_limit", shared->session_run_limit);
  }
  answer.set("stop_requested", flags.stop_requested);
  answer.set("pause_requested", flags.pause_requested);
  answer.set("session",
             session_view(*run_state.session(), answer["career_summary"]["card_id"], now));
  return answer;
}

}  // namespace velmor::career
