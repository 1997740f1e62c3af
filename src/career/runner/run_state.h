// The one record that the career runner and the dashboard share: the runner writes the status of
// the run, and the dashboard reads it and asks for a stop or a pause. Safe to use from any thread.
#pragma once

#include <condition_variable>
#include <string>
#include <string_view>

#include "career/records/session_stats.h"
#include "core/sync/guarded.h"
#include "core/value/dyn_value.h"

namespace velmor {
class Clock;
}

namespace velmor::career {

struct RunFlags {
  bool running = false;
  bool parked = false;  // the run loop has honoured a pause request and is waiting
  bool pause_requested = false;
  bool stop_requested = false;

  DynValue to_value() const;
};

// The status before any career has run. The run code adds further members as they come to apply.
DynObject initial_run_status();

class RunState {
 public:
  struct Shared {
    DynObject status = initial_run_status();
    DynValue burn_clocks = false;
    i64 session_runs_completed = 0;
    i64 session_run_limit = 0;
  };

  // The statistics of the play session and the best runs, which are written to disk at each change.
  struct Session {
    SessionStatsStore store;
    std::string error_note = {};

    // Logs the failure of a step of the session statistics; the first one stays on the dashboard.
    void note_error(std::string_view step, std::string_view error);
  };

  explicit RunState(SessionStatsStore session_store);

  // For changes that must be seen together. Never hold it across a game request, a wait or a file
  // write, or while calling another operation of this class.
  Guarded<Shared>::Access<Shared> lock() { return shared_.lock(); }
  Guarded<Shared>::Access<const Shared> lock() const { return shared_.lock(); }

  // Held while a change of the session is written, and never together with the status: the
  // dashboard, which polls the status, never waits for a file.
  Guarded<Session>::Access<Session> session() { return session_.lock(); }
  Guarded<Session>::Access<const Session> session() const { return session_.lock(); }

  // Members of the status. A missing one reads as null, false or 0.
  DynValue get(std::string_view key) const;
  bool flag(std::string_view key) const;
  i64 count(std::string_view key) const;
  void set(std::string_view key, DynValue value);
  void update(DynObject members);
  void increase(std::string_view key, i64 amount);

  bool running() const { return flag("running"); }
  RunFlags flags() const;
  void clear_run_history() { set("run_history", DynArray{}); }

  // Each of these wakes whoever sleeps.
  void request_stop();
  void clear_stop();
  void request_pause();
  void resume();

  bool stop_requested() const;
  bool pause_requested() const;

  // Ends early when a request is made or withdrawn, and doesn't begin while a stop is requested.
  void sleep(Clock& clock, double seconds);

 private:
  struct Requests {
    bool stop = false;
    bool pause = false;
    u32 changes = 0;
  };

  void change_request(bool Requests::*request, bool value);

  Guarded<Shared> shared_;
  Guarded<Session> session_;
  // Under a lock of their own, so that asking for a stop never waits for a file to be written.
  Guarded<Requests> requests_;
  std::condition_variable requests_changed_;
};

// What the dashboard polls: the status, the requests, and the session with its records.
DynValue runner_status(RunState& run_state, double now);

}  // namespace velmor::career
