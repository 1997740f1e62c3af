#include "platform/console.h"

#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

namespace velmor::platform {
namespace {

sigset_t stop_signals() {
  sigset_t signals;
  ::sigemptyset(&signals);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaddset(&signals, signal);
  return signals;
}

}  // namespace

void console_write(ConsoleStream stream, std::string_view text) {
  const int descriptor = stream == ConsoleStream::Out ? STDOUT_FILENO : STDERR_FILENO;
  while (!text.empty()) {
    const ssize_t written = ::write(descriptor, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text.remove_prefix(static_cast<size_t>(written));
  }
}

bool console_is_terminal() { return ::isatty(STDOUT_FILENO) == 1; }

bool console_is_interactive() { return console_is_terminal() && ::isatty(STDIN_FILENO) == 1; }

void console_set_title(std::string_view title) {
  if (console_is_terminal())
    console_write(ConsoleStream::Out, "\x1b]0;" + std::string(title) + "\a");
}

void console_wait_for_enter() {
  char key = 0;
  while (::read(STDIN_FILENO, &key, 1) == 1 && key != '\n') {
  }
}

ShutdownEvent::ShutdownEvent() {
  const sigset_t signals = stop_signals();
  ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // A shell starts background programs with Ctrl+C ignored, and an ignored signal cannot be waited
  // for.
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGPIPE, SIG_IGN);
}

void ShutdownEvent::wait() {
  const sigset_t signals = stop_signals();
  int received = 0;
  ::sigwait(&signals, &received);
}

void ShutdownEvent::let_interrupt_through() {
  sigset_t interrupt;
  ::sigemptyset(&interrupt);
  ::sigaddset(&interrupt, SIGINT);
  ::pthread_sigmask(SIG_UNBLOCK, &interrupt, nullptr);
}

void ShutdownEvent::set() { ::kill(::getpid(), SIGTERM); }

}  // namespace velmor::platform
