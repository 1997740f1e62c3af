// Restarting the program: a new copy starts from the launch plan, and only once it has, this one
// hands over and ends. Refused while work runs that the restart would abandon (unless forced), and
// while a restart is already under way.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::services {

// Ends this process once a new one has started. Readied before the launch, so that a restart
// never leaves two copies running because this one could not bow out.
class HandOver {
 public:
  virtual ~HandOver() = default;
  // The new copy runs: bow out.
  virtual void go() = 0;
  // The launch failed: stay.
  virtual void cancel() = 0;
};

struct RestartHost {
  // "a career is running", ..., in their order.
  std::function<std::vector<std::string>()> blockers;
  std::function<int()> port;
  // Throws Error when the hand-over cannot be readied.
  std::function<std::unique_ptr<HandOver>()> hand_over_ready;
  // Starts the new copy; throws Error with the reason when it cannot.
  std::function<void()> launch;
  // Whether this process already runs with administrator rights, and the launch that asks for
  // them, which answers why it could not.
  std::function<bool()> elevated;
  std::function<std::string()> launch_elevated;
};

class ProgramRestart {
 public:
  explicit ProgramRestart(RestartHost host) : host_(std::move(host)) {}

  // The replies of POST /api/restart and /api/restart-elevated.
  DynValue restart(bool force);
  DynValue restart_elevated();

 private:
  std::optional<DynValue> claim();

  RestartHost host_;
  // A restart is under way; cleared only when its launch fails.
  std::atomic<bool> pending_ = false;
};

// The text of the blockers' refusal and its reply.
DynValue restart_busy_reply(const std::vector<std::string>& blockers);

}  // namespace velmor::services
