// Where console lines and log events go. This is the program's one process-wide seam: everything
// logs, and handing a logger to every function would bury what they are about.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/log/log.h"
#include "platform/console.h"

namespace velmor {

using platform::ConsoleStream;

struct LogRecord {
  std::string name;  // "velmor.runner"
  LogLevel level = LogLevel::Info;
  std::string message;
  std::string exc_text;
};

// Called from any thread, with texts that are not masked yet.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void print(ConsoleStream stream, std::string_view text) = 0;
  virtual void record(LogRecord record) = 0;
};

// The sink of the process while this lives. Without one, lines and warnings go to the console.
class LogSinkScope {
 public:
  explicit LogSinkScope(std::shared_ptr<LogSink> sink);
  LogSinkScope(const LogSinkScope&) = delete;
  LogSinkScope& operator=(const LogSinkScope&) = delete;
  ~LogSinkScope();

 private:
  std::shared_ptr<LogSink> previous_;
};

std::string level_name(LogLevel level);
std::optional<LogLevel> level_from_name(std::string_view name);
// "velmor" and the last part of the target.
std::string logger_name_for_target(std::string_view target);
// A record as the console shows it: "[WARNING] " and above name their level.
std::string console_form(LogLevel level, std::string_view message);

}  // namespace velmor
