// The program's log pipeline. Log events are masked, thinned of repeats, shown on the console and
// kept in "velmor.log"; console lines are kept there too, without being shown a second time.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "core/log/log_sink.h"
#include "core/log/log_writer.h"
#include "core/log/rotating_log_file.h"

namespace velmor {

inline constexpr std::string_view kDebugLogName = "velmor.log";

class LogDispatcher final : public LogSink {
 public:
  // `clock` should be the machine's own: people compare log times with their watch.
  explicit LogDispatcher(const Clock& clock, Console console = {});

  // Opens the debug log in that folder; the console shows events from `console_level` up.
  void open_debug_log(const Path& logs_folder, LogLevel console_level);
  std::optional<Path> debug_log_path() const;

  // Once its file is open, console lines also reach the debug log.
  LogWriter& writer() { return writer_; }

  void print(ConsoleStream stream, std::string_view text) override;
  void record(LogRecord record) override;

 private:
  struct Repeats {
    double last_passed = 0;
    u64 suppressed = 0;
  };
  using RepeatTable = std::map<std::tuple<std::string, LogLevel, std::string>, Repeats>;

  struct State {
    LogLevel console_level = LogLevel::Info;
    std::optional<RotatingLogFile> file;
    RepeatTable repeats;
    bool in_warning = false;  // Standard error is inside a warning of several lines.
  };

  // Files a masked record; false when it is a repeat.
  bool keep(State& state, LogRecord& record);
  static bool passes_repeat_filter(RepeatTable& table, LogRecord& record, double now);

  const Clock& clock_;
  LogWriter writer_;
  Guarded<State> state_;
};

}  // namespace velmor
