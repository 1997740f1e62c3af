#include "core/log/log_dispatcher.h"

#include <cmath>

#include "core/log/redaction.h"
#include "core/text/numbers.h"
#include "core/text/regex.h"
#include "core/text/text.h"
#include "core/time/date_time.h"

namespace velmor {
namespace {

constexpr int kRepeatWindowSeconds = 60;
constexpr size_t kMostRepeatEntries = 512;

// Standard error carries errors, except for a warning and its indented continuation lines.
LogLevel console_line_level(ConsoleStream stream, std::string_view line, bool& in_warning) {
  static const Regex warning_header(
      "(?:Deprecation|User|Future|Runtime|Pending|Syntax|Import|Resource|Bytes|Encoding|Unicode)"
      R"(Warning[\s\x1c-\x1f]*:)");
  if (stream == ConsoleStream::Out) return LogLevel::Info;
  const bool continues = py_strip(line).empty() || line.starts_with(' ') || line.starts_with('\t');
  in_warning = warning_header.search(line) || (in_warning && continues);
  return in_warning ? LogLevel::Warning : LogLevel::Error;
}

bool is_decoration(std::string_view line) {
  line = py_strip(line);
  const bool ruled =
      line.starts_with("========") || line.starts_with("--------") || line.starts_with("********");
  return line.empty() || (ruled && line.find_first_not_of("=-* ") == line.npos);
}

std::string file_line(const LogRecord& record, double now) {
  const i64 milliseconds =
      std::min<i64>(py_round_to_int((now - std::floor(now)) * 1e6) / 1000, 999);
  std::string line = fmt::format("{}.{:03} {:<7} {} | {}", strftime_format(now), milliseconds,
                                 level_name(record.level), record.name, record.message);
  if (!record.exc_text.empty() && !line.ends_with('\n')) line += '\n';
  return line += record.exc_text;
}

}  // namespace

LogDispatcher::LogDispatcher(const Clock& clock, Console console)
    : clock_(clock), writer_(clock, std::move(console)) {}

void LogDispatcher::open_debug_log(const Path& logs_folder, LogLevel console_level) {
  state_.lock()->console_level = console_level;
  try {
    state_.lock()->file.emplace(logs_folder / kDebugLogName);
    record({"velmor", LogLevel::Debug,
            fmt::format("--- logging initialised (dir: {}) ---", logs_folder.string())});
  } catch (const OsError& error) {
    record({"velmor", LogLevel::Warning, "debug log file unavailable: " + error.message()});
  }
}

std::optional<Path> LogDispatcher::debug_log_path() const {
  const auto state = state_.lock();
  return state->file ? std::optional(state->file->path()) : std::nullopt;
}

void LogDispatcher::print(ConsoleStream stream, std::string_view text) {
  writer_.write(stream, text);
  if (!writer_.path()) return;

  // Masked as a whole, since a secret may stand on the line after its key.
  const std::string masked = redact_or_mark(text);
  const auto state = state_.lock();
  for (const std::string_view line : split(rstrip_chars(masked, "\n"), "\n")) {
    const LogLevel level = console_line_level(stream, line, state->in_warning);
    LogRecord captured{"velmor.console", level, std::string(py_rstrip(line))};
    if (!is_decoration(line)) keep(*state, captured);
  }
}

void LogDispatcher::record(LogRecord record) {
  record.message = redact_or_mark(record.message);
  record.exc_text = redact_or_mark(record.exc_text);
  const bool shown = state_.with([&](State& state) {
    return keep(state, record) && record.level >= state.console_level &&
           record.name != "velmor.console";
  });
  if (shown) writer_.write(ConsoleStream::Out, console_form(record.level, record.message) + "\n");
}

bool LogDispatcher::keep(State& state, LogRecord& record) {
  const double now = clock_.now();
  if (!passes_repeat_filter(state.repeats, record, now)) return false;
  if (state.file) state.file->write_line(file_line(record, now));
  return true;
}

bool LogDispatcher::passes_repeat_filter(RepeatTable& table, LogRecord& record, double now) {
  if (table.size() > kMostRepeatEntries) {
    std::erase_if(table, [&](const auto& entry) {
      return entry.second.last_passed < now - 4 * kRepeatWindowSeconds;
    });
    if (table.size() > kMostRepeatEntries) table.clear();
  }

  const auto [entry, is_new] = table.try_emplace({record.name, record.level, record.message});
  Repeats& repeats = entry->second;
  if (!is_new && now - repeats.last_passed < kRepeatWindowSeconds) {
    ++repeats.suppressed;
    return false;
  }
  if (repeats.suppressed > 0) {
    record.message +=
        fmt::format("  [repeated {}× in the last {}s]", repeats.suppressed, kRepeatWindowSeconds);
  }
  repeats = {.last_passed = now};
  return true;
}

}  // namespace velmor
