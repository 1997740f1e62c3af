// The console window and the user's request to stop.
#pragma once

#include <string_view>

namespace velmor::platform {

enum class ConsoleStream { Out, Err };

// Unbuffered. A console that has gone is no failure.
void console_write(ConsoleStream stream, std::string_view text);
bool console_is_terminal();
// Whether somebody can read the console and answer it.
bool console_is_interactive();
void console_set_title(std::string_view title);
void console_wait_for_enter();

// Turns Ctrl+C and the system's request to terminate into something to wait for. Make it before any
// thread starts.
class ShutdownEvent {
 public:
  ShutdownEvent();

  // Blocks until a stop is asked for, from outside or through `set`.
  void wait();
  void set();
  // From now on a further Ctrl+C ends the process at once. Call it on a thread that stays alive.
  void let_interrupt_through();
};

}  // namespace velmor::platform
