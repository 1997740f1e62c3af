#include "app/startup/copy_progress.h"

#include <algorithm>

namespace velmor::app {
namespace {

constexpr size_t kBarWidth = 28;
constexpr double kRedrawOnTerminal = 0.08;
constexpr double kRedrawInFile = 3.0;
// Below this share the estimate would jump about.
constexpr double kLeastForEstimate = 0.02;

std::string time_left_text(double ratio, double elapsed) {
  if (ratio <= kLeastForEstimate) return "";
  const double left = elapsed / ratio - elapsed;
  return left >= 1 ? fmt::format("  about {} left", short_duration(left)) : "";
}

}  // namespace

CopyProgress::CopyProgress(const Clock& clock, Console console, u64 total_bytes)
    : clock_(clock),
      console_(std::move(console)),
      total_bytes_(total_bytes),
      started_(clock.now()) {}

void CopyProgress::advance(u64 bytes) {
  done_bytes_ += bytes;
  if (clock_.now() - last_drawn_ < (console_.is_terminal ? kRedrawOnTerminal : kRedrawInFile))
    return;
  last_drawn_ = clock_.now();
  copy_progress_draw(/*finished=*/false);
}

void CopyProgress::finish() { copy_progress_draw(/*finished=*/true); }

double CopyProgress::elapsed() const { return clock_.now() - started_; }

void CopyProgress::copy_progress_draw(bool finished) {
  const double ratio = done_bytes_ >= total_bytes_
                           ? 1.0
                           : static_cast<double>(done_bytes_) / static_cast<double>(total_bytes_);
  const int percent = static_cast<int>(ratio * 100);
  const std::string line = fmt::format("    [{:-<{}}] {:>3}%   {} / {} MB{}",
                                       std::string(static_cast<size_t>(kBarWidth * ratio), '#'),
                                       kBarWidth, percent, done_bytes_ >> 20, total_bytes_ >> 20,
                                       finished ? "" : time_left_text(ratio, elapsed()));
  console_.write(ConsoleStream::Out, console_.is_terminal
                                         ? fmt::format("\r{:<78}{}", line, finished ? "\n" : "")
                                         : line + "\n");
  platform::console_set_title(fmt::format("Velmor - unpacking {}%", percent));
}

std::string short_duration(double seconds) {
  const auto whole = static_cast<i64>(seconds);
  return whole >= 60 ? fmt::format("{}m {:02}s", whole / 60, whole % 60)
                     : fmt::format("{}s", whole);
}

}  // namespace velmor::app
