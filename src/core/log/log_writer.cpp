/*
 * Masks each text, shows it on the console and, once open has succeeded, appends the same text
 * with time stamps to a file. write holds the state lock from the masking to the console call, so
 * the texts of several threads reach the file and the console in one order. While a file is open
 * the console shows the stamped text too.
 */
#include "core/log/log_writer.h"

#include "core/error.h"
#include "core/log/redaction.h"
#include "core/text/text.h"
#include "core/text/unicode.h"
#include "core/time/date_time.h"

namespace velmor {
namespace {

// What reads a redirected console may know no more than Windows-1252.
std::string limited_to_windows_1252(std::string_view text) {
  // Windows-1252 agrees with Latin-1 from 0xA0 to 0xFF; these are the characters it has beyond
  // that. The result stays UTF-8: "é" is kept, "→" becomes "?".
  constexpr std::u32string_view kBeyondLatin1 = U"€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ";
  if (is_ascii(text)) return std::string(text);
  std::string limited;
  for (const char32_t c : utf8_decode(text)) {
    const bool known =
        c < 0x80 || (c >= 0xA0 && c <= 0xFF) || kBeyondLatin1.find(c) != kBeyondLatin1.npos;
    utf8_append(known ? c : U'?', limited);
  }
  return limited;
}

Path rolled_path(Path path) {
  // "run.log" and a bare "run" both give "run.1.log".
  const std::string extension = path.has_extension() ? path.extension().string() : ".log";
  return path.replace_extension(".1" + extension);
}

}  // namespace

LogWriter::LogWriter(const Clock& clock, Console console, u64 roll_above_bytes)
    : clock_(clock), console_(std::move(console)), roll_above_bytes_(roll_above_bytes) {}

void LogWriter::open(const Path& path) {
  if (path.has_parent_path()) platform::create_folders(path.parent_path());
  // Opened before the state is touched: if this throws, the earlier file stays in use.
  platform::File file(path, platform::File::Mode::Append);
  const auto state = state_.lock();
  state->path = path;
  state->file = std::move(file);
}

std::optional<Path> LogWriter::path() const {
  const auto state = state_.lock();
  return state->file ? std::optional(state->path) : std::nullopt;
}

void LogWriter::write(ConsoleStream stream, std::string_view text) {
  if (text.empty()) return;
  const auto state = state_.lock();
  std::string shown = redact_or_mark(text);
  if (state->file) {
    // The flag is kept per stream, so "abc" followed by "def\n" on the same stream gets one stamp,
    // even with a line of the other stream between them.
    shown = stamped(shown, state->at_line_start[static_cast<size_t>(stream)]);
    // A full disk must not keep the line from the console.
    attempt([&] { append(*state, shown); });
  }
  console_.write(stream, console_.is_terminal ? shown : limited_to_windows_1252(shown));
}

std::string LogWriter::stamped(std::string_view text, bool& at_line_start) const {
  std::string lines;
  for (const std::string_view piece : py_splitlines(text, /*keep_ends=*/true)) {
    // Blank lines get no stamp. A piece that does not end in '\n' leaves the flag down, so what
    // follows counts as the same line.
    if (at_line_start && piece != "\n" && piece != "\r\n") {
      lines += format_time(local_time_of(clock_.now()), "[%Y-%m-%d %H:%M:%S%.3f] ");
    }
    lines += piece;
    at_line_start = piece.ends_with('\n');
  }
  return lines;
}

void LogWriter::append(State& state, std::string_view text) const {
  state.file->write_all(replace_all(text, "\n", "\r\n"));
  // Checked after the write, so the file may pass the limit by the last text.
  if (state.file->info().size <= roll_above_bytes_) return;

  // A copy that fails throws before the file is emptied, so that no line is lost.
  const Path previous = rolled_path(state.path);
  platform::copy_file(state.path, previous);
  state.file->truncate();
  state.file->write_all(fmt::format("[log rolled at {} MB - the previous part is {}]\r\n",
                                    roll_above_bytes_ >> 20, previous.filename().string()));
}

Path console_log_path(const Path& folder, std::string_view profile, double now) {
  return folder / "logs" /
         fmt::format("{}_{}-start.log", profile, format_time(local_time_of(now), "%H%M%S-%Y%m%d"));
}

}  // namespace velmor
