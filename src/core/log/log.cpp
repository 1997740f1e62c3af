#include "core/log/log.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/log/log_sink.h"
#include "core/log/redaction.h"
#include "core/sync/guarded.h"
#include "core/text/text.h"

namespace velmor {
namespace {

constexpr std::string_view kRootName = "velmor";

// The first name of a level is the one shown.
constexpr std::array<std::pair<std::string_view, LogLevel>, 8> kLevelNames{{
    {"NOTSET", LogLevel::NotSet},
    {"DEBUG", LogLevel::Debug},
    {"INFO", LogLevel::Info},
    {"WARNING", LogLevel::Warning},
    {"WARN", LogLevel::Warning},
    {"ERROR", LogLevel::Error},
    {"CRITICAL", LogLevel::Critical},
    {"FATAL", LogLevel::Critical},
}};

class BareConsole final : public LogSink {
 public:
  void print(ConsoleStream stream, std::string_view text) override {
    platform::console_write(stream, redact_or_mark(text));
  }

  void record(LogRecord record) override {
    if (record.level < LogLevel::Warning) return;
    print(ConsoleStream::Err, console_form(record.level, record.message) + "\n");
  }
};

Guarded<std::shared_ptr<LogSink>>& installed_sink() {
  static Guarded<std::shared_ptr<LogSink>> sink(std::make_shared<BareConsole>());
  return sink;
}

void print_line(ConsoleStream stream, std::string_view line) {
  installed_sink().copy()->print(stream, std::string(line) + "\n");
}

}  // namespace

void log_print(std::string_view line) { print_line(ConsoleStream::Out, line); }
void log_error_line(std::string_view line) { print_line(ConsoleStream::Err, line); }

void Logger::log(LogLevel level, std::string_view message, std::string_view detail) const {
  installed_sink().copy()->record({.name = logger_name_for_target(target_),
                                   .level = level,
                                   .message = std::string(message),
                                   .exc_text = std::string(detail)});
}

void Logger::log_formatted(LogLevel level, fmt::string_view format, fmt::format_args args) const {
  log(level, fmt::vformat(format, args));
}

LogSinkScope::LogSinkScope(std::shared_ptr<LogSink> sink)
    : previous_(std::exchange(*installed_sink().lock(), std::move(sink))) {}

LogSinkScope::~LogSinkScope() { installed_sink().lock()->swap(previous_); }

std::string level_name(LogLevel level) {
  for (const auto& [name, named] : kLevelNames) {
    if (named == level) return std::string(name);
  }
  return fmt::format("Level {}", static_cast<int>(level));
}

std::optional<LogLevel> level_from_name(std::string_view name) {
  for (const auto& [known, level] : kLevelNames) {
    if (equals_ignoring_ascii_case(known, name)) return level;
  }
  return std::nullopt;
}

std::string logger_name_for_target(std::string_view target) {
  if (target.empty() || target == kRootName) return std::string(kRootName);
  return fmt::format("{}.{}", kRootName, target.substr(target.find_last_of(".:") + 1));
}

std::string console_form(LogLevel level, std::string_view message) {
  if (level < LogLevel::Warning) return std::string(message);
  return fmt::format("[{}] {}", level_name(level), message);
}

}  // namespace velmor
