// The restart as this application does it: what would be abandoned, the launch of a new copy from
// the program's own path and arguments, and the hand-over that then steps this one down (the
// career parked, the queued webhook messages sent) and ends it through the server's graceful stop.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

#include "app/application.h"
#include "app/launch.h"
#include "services/update/program_restart.h"

namespace velmor::app {

class ProgramRestartHost {
 public:
  ProgramRestartHost(Application& app, Launch& launch, int port);
  // Joins the hand-over, which ends once the stop it raised has been seen through.
  ~ProgramRestartHost();

  services::ProgramRestart& restart() { return restart_; }

 private:
  class BowOut;
  std::vector<std::string> blockers() const;
  std::unique_ptr<services::HandOver> hand_over_ready();
  void launch_new_copy() const;

  Application& app_;
  Launch& launch_;
  int port_;
  std::optional<Thread> bow_out_;
  services::ProgramRestart restart_;
};

}  // namespace velmor::app
