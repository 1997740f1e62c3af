// Child programs. Arguments go over as a list, never through a shell.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files.h"

namespace velmor::platform {

struct ChildCommand {
  std::vector<std::string> args;  // The program first; a bare name is looked up on PATH.
  std::vector<std::pair<std::string, std::string>> env;  // Set on top of our own environment,
  std::vector<std::string> env_removed;                  // after these are taken out of it.
  Path cwd;                                              // Empty: our own.
};

struct ChildOutput {
  std::string out;
  std::string err;
  int exit_code = 0;       // 128 + the signal for a child that a signal ended.
  bool timed_out = false;  // The child was killed at the time limit.
};

// Runs a child to its end with `input` as its standard input. Throws OsError when it cannot start.
ChildOutput run_captured(const ChildCommand& command, std::string_view input,
                         double timeout_seconds);

// A child that runs beside us, and is killed if it outlives this object.
class ChildProcess {
 public:
  // Its output is appended to `output_file`; with an empty path it shares our console.
  explicit ChildProcess(const ChildCommand& command, const Path& output_file = {});
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  int id() const { return id_; }
  int wait();
  // The exit code, or nothing when the child still runs after that time.
  std::optional<int> wait_for(double seconds);
  void ask_to_stop();
  void kill();

 private:
  int id_ = -1;
  std::optional<int> exit_code_;
};

// Starts a child that goes its own way and outlives us.
void start_detached(const ChildCommand& command);

// The executable of that name in the folders of `search_path`, by default those of PATH.
std::optional<Path> find_program(std::string_view name,
                                 std::optional<std::string> search_path = std::nullopt);

}  // namespace velmor::platform
