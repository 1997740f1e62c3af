// The console, and the per-launch log file that keeps a stamped copy of all it shows.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/log/log_sink.h"
#include "core/sync/guarded.h"
#include "core/time/clock.h"
#include "platform/files.h"

namespace velmor {

struct Console {
  std::function<void(ConsoleStream, std::string_view)> write = platform::console_write;
  bool is_terminal = platform::console_is_terminal();
};

class LogWriter {
 public:
  static constexpr u64 kRollAboveBytes = 20 * 1024 * 1024;

  LogWriter(const Clock& clock, Console console, u64 roll_above_bytes = kRollAboveBytes);

  // From now on every line is stamped, and appended to this file too. Throws OsError.
  void open(const Path& path);
  std::optional<Path> path() const;

  // Masks the text and writes it. Never fails.
  void write(ConsoleStream stream, std::string_view text);

 private:
  struct State {
    Path path;
    std::optional<platform::File> file;
    std::array<bool, 2> at_line_start{true, true};
  };

  std::string stamped(std::string_view text, bool& at_line_start) const;
  void append(State& state, std::string_view text) const;

  const Clock& clock_;
  Console console_;
  u64 roll_above_bytes_;
  Guarded<State> state_;
};

// <folder>/logs/<profile>_<local time>-start.log
Path console_log_path(const Path& folder, std::string_view profile, double now);

}  // namespace velmor
