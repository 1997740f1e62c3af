// What the program says. Everything is masked for secrets on its way out, and nothing here fails.
//
//   log_print("[+] Signed in as {}", name);     // a console line, also kept in both log files
//   constexpr Logger kLog("runner");            // log events, named "velmor.runner"
//   kLog.warn("reload failed: {}", error.what());
#pragma once

#include <fmt/core.h>

#include <string_view>

namespace velmor {

enum class LogLevel : int {
  NotSet = 0,
  Debug = 10,
  Info = 20,
  Warning = 30,
  Error = 40,
  Critical = 50,
};

// One line on standard output or standard error; the line end is added.
void log_print(std::string_view line);
void log_error_line(std::string_view line);

template <class First, class... Rest>
void log_print(fmt::format_string<const First&, const Rest&...> format, const First& first,
               const Rest&... rest) {
  log_print(fmt::vformat(format, fmt::make_format_args(first, rest...)));
}

// A source of log events. The last dotted part of the target names it in the log.
class Logger {
 public:
  constexpr explicit Logger(std::string_view target) : target_(target) {}

  // `detail` (a cause, a trace) goes to the log file only.
  void log(LogLevel level, std::string_view message, std::string_view detail = {}) const;

  template <class... Args>
  void debug(fmt::format_string<const Args&...> format, const Args&... args) const {
    log_formatted(LogLevel::Debug, format, fmt::make_format_args(args...));
  }
  template <class... Args>
  void info(fmt::format_string<const Args&...> format, const Args&... args) const {
    log_formatted(LogLevel::Info, format, fmt::make_format_args(args...));
  }
  template <class... Args>
  void warn(fmt::format_string<const Args&...> format, const Args&... args) const {
    log_formatted(LogLevel::Warning, format, fmt::make_format_args(args...));
  }
  template <class... Args>
  void error(fmt::format_string<const Args&...> format, const Args&... args) const {
    log_formatted(LogLevel::Error, format, fmt::make_format_args(args...));
  }

 private:
  void log_formatted(LogLevel level, fmt::string_view format, fmt::format_args args) const;

  std::string_view target_;
};

}  // namespace velmor
