#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <thread>

#include "platform/system.h"
#include "platform/system_call.h"

namespace velmor::platform {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr auto kExitPollStep = std::chrono::milliseconds(2);

SteadyClock::time_point deadline_after(double seconds) {
  constexpr double kLongestWait = 1e9;
  const std::chrono::duration<double> span(std::clamp(seconds, 0.0, kLongestWait));
  return SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(span);
}

// A socket pair instead of a pipe, so that writing to a child that has gone raises no SIGPIPE.
class Channel {
 public:
  Channel() {
    checked_call(
        [&] { return ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends_.data()); });
  }
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;
  ~Channel() {
    close_ours();
    close_theirs();
  }

  int ours() const { return ends_[0]; }
  int theirs() const { return ends_[1]; }
  bool open() const { return ours() >= 0; }
  void close_ours() { close(ends_[0]); }
  void close_theirs() { close(ends_[1]); }

  void read_some(std::string& into) {
    std::array<char, 16384> buffer;
    const ssize_t got = ::recv(ours(), buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (got > 0) into.append(buffer.data(), static_cast<size_t>(got));
    if (got == 0 || (got < 0 && !passing_failure())) close_ours();
  }

  void write_some(std::string_view& rest) {
    const ssize_t sent = ::send(ours(), rest.data(), rest.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent > 0) rest.remove_prefix(static_cast<size_t>(sent));
    if (rest.empty() || (sent < 0 && !passing_failure())) close_ours();
  }

 private:
  static bool passing_failure() { return errno == EAGAIN || errno == EINTR; }
  static void close(int& descriptor) {
    if (descriptor >= 0) ::close(std::exchange(descriptor, -1));
  }

  std::array<int, 2> ends_{-1, -1};
};

std::vector<std::string> child_environment(const ChildCommand& command) {
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) variables.emplace_back(*entry);
  const auto remove = [&](const std::string& name) {
    std::erase_if(variables, [&](const std::string& text) { return text.starts_with(name + '='); });
  };
  for (const auto& name : command.env_removed) remove(name);
  for (const auto& [name, value] : command.env) {
    remove(name);
    variables.push_back(name + '=' + value);
  }
  return variables;
}

std::vector<char*> pointers_to(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (auto& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

class Launch {
 public:
  Launch() {
    ::posix_spawn_file_actions_init(&actions_);
    ::posix_spawnattr_init(&attributes_);
  }
  Launch(const Launch&) = delete;
  Launch& operator=(const Launch&) = delete;
  ~Launch() {
    ::posix_spawnattr_destroy(&attributes_);
    ::posix_spawn_file_actions_destroy(&actions_);
  }

  void connect(int stream, int descriptor) {
    ::posix_spawn_file_actions_adddup2(&actions_, descriptor, stream);
  }

  void write_to(const Path& file) {
    ::posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, file.c_str(),
                                       O_WRONLY | O_CREAT | O_APPEND, 0666);
    connect(STDERR_FILENO, STDOUT_FILENO);
  }

  pid_t start(const ChildCommand& command, short extra_flags = 0) {
    if (command.args.empty()) throw Error("OSError", "no command");
    if (!command.cwd.empty()) {
      ::posix_spawn_file_actions_addchdir_np(&actions_, command.cwd.c_str());
    }
    // The child gets neither our listening socket nor our handling of signals.
    ::posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
    sigset_t signals;
    ::sigemptyset(&signals);
    ::posix_spawnattr_setsigmask(&attributes_, &signals);
    ::sigaddset(&signals, SIGPIPE);
    ::posix_spawnattr_setsigdefault(&attributes_, &signals);
    ::posix_spawnattr_setflags(&attributes_,
                               POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | extra_flags);

    std::vector<std::string> args = command.args;
    std::vector<std::string> variables = child_environment(command);
    pid_t id = -1;
    if (const int failure =
            ::posix_spawnp(&id, args[0].c_str(), &actions_, &attributes_, pointers_to(args).data(),
                           pointers_to(variables).data())) {
      throw OsError(failure, args[0]);
    }
    return id;
  }

 private:
  posix_spawn_file_actions_t actions_{};
  posix_spawnattr_t attributes_{};
};

std::optional<int> reap(pid_t id, int options) {
  constexpr int kSignalBase = 128;
  int status = 0;
  if (checked_call([&] { return ::waitpid(id, &status, options); }) == 0) return std::nullopt;
  return WIFEXITED(status) ? WEXITSTATUS(status) : kSignalBase + WTERMSIG(status);
}

std::optional<int> reap_by(pid_t id, SteadyClock::time_point deadline) {
  for (;;) {
    if (auto exit_code = reap(id, WNOHANG)) return exit_code;
    if (SteadyClock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(kExitPollStep);
  }
}

}  // namespace

ChildOutput run_captured(const ChildCommand& command, std::string_view input,
                         double timeout_seconds) {
  Channel in, out, err;
  Launch launch;
  launch.connect(STDIN_FILENO, in.theirs());
  launch.connect(STDOUT_FILENO, out.theirs());
  launch.connect(STDERR_FILENO, err.theirs());
  const pid_t id = launch.start(command);
  for (Channel* channel : {&in, &out, &err}) channel->close_theirs();

  constexpr int kDeadlineCheckMs = 50;
  const auto deadline = deadline_after(timeout_seconds);
  ChildOutput output;
  while ((in.open() || out.open() || err.open()) && SteadyClock::now() < deadline) {
    std::array<pollfd, 3> watched{
        {{in.ours(), POLLOUT, 0}, {out.ours(), POLLIN, 0}, {err.ours(), POLLIN, 0}}};
    ::poll(watched.data(), watched.size(), kDeadlineCheckMs);
    if (watched[0].revents != 0) in.write_some(input);
    if (watched[1].revents != 0) out.read_some(output.out);
    if (watched[2].revents != 0) err.read_some(output.err);
  }

  std::optional<int> exit_code = reap_by(id, deadline);
  if (!exit_code) {
    output.timed_out = true;
    ::kill(id, SIGKILL);
    exit_code = reap(id, 0);
  }
  output.exit_code = *exit_code;
  return output;
}

ChildProcess::ChildProcess(const ChildCommand& command, const Path& output_file) {
  Launch launch;
  if (!output_file.empty()) launch.write_to(output_file);
  id_ = launch.start(command);
}

ChildProcess::~ChildProcess() {
  if (exit_code_) return;
  kill();
  ::waitpid(id_, nullptr, 0);
}

int ChildProcess::wait() {
  if (!exit_code_) exit_code_ = reap(id_, 0);
  return *exit_code_;
}

std::optional<int> ChildProcess::wait_for(double seconds) {
  if (!exit_code_) exit_code_ = reap_by(id_, deadline_after(seconds));
  return exit_code_;
}

void ChildProcess::ask_to_stop() {
  if (!exit_code_) ::kill(id_, SIGTERM);
}

void ChildProcess::kill() {
  if (!exit_code_) ::kill(id_, SIGKILL);
}

void start_detached(const ChildCommand& command) {
  Launch launch;
  launch.write_to("/dev/null");
  launch.start(command, POSIX_SPAWN_SETSID);
}

std::optional<Path> find_program(std::string_view name, std::optional<std::string> search_path) {
  const auto is_executable = [](const Path& file) {
    std::error_code failure;
    return std::filesystem::is_regular_file(file, failure) && ::access(file.c_str(), X_OK) == 0;
  };
  if (name.find('/') != std::string_view::npos) {
    return is_executable(name) ? std::optional<Path>(name) : std::nullopt;
  }

  const std::string folders = search_path ? *search_path : env_lookup("PATH").value_or("");
  for (size_t start = 0; start < folders.size();) {
    const size_t end = std::min(folders.find(':', start), folders.size());
    const Path candidate = Path(folders.substr(start, end - start)) / name;
    if (end > start && is_executable(candidate)) return candidate;
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace velmor::platform
