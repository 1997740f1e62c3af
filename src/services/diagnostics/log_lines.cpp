/*
 * Cuts log bytes into lines and records for each the offset at which the next begins. last_lines
 * finds its starting point by walking back from the end, then leaves the cutting to
 * split_lines_with_offsets.
 */
#include "services/diagnostics/log_lines.h"

#include <algorithm>

#include "core/text/unicode.h"

namespace velmor::services {
namespace {

constexpr std::string_view kLineEndBytes = "\r\n";

// LF goes before CR, so that a CR LF pair is removed as one line end.
std::string_view without_line_end(std::string_view bytes) {
  if (bytes.ends_with('\n')) bytes.remove_suffix(1);
  if (bytes.ends_with('\r')) bytes.remove_suffix(1);
  return bytes;
}

}  // namespace

std::vector<LineSlice> split_lines_with_offsets(std::string_view bytes, u64 base,
                                                size_t max_lines) {
  std::vector<LineSlice> lines;
  for (size_t start = 0; start < bytes.size() && lines.size() < max_lines;) {
    const size_t end = std::min(bytes.find_first_of(kLineEndBytes, start), bytes.size());
    const size_t line_end = bytes.substr(end).starts_with("\r\n") ? 2 : 1;
    // The limit matters for a last line without a line end: "a\r\nb" gives end offsets 3 and 4.
    const size_t next = std::min(end + line_end, bytes.size());
    lines.push_back({utf8_lossy(bytes.substr(start, end - start)), base + next});
    start = next;
  }
  return lines;
}

std::vector<LineSlice> last_lines(std::string_view bytes, size_t count) {
  size_t start = bytes.size();
  for (; count > 0 && start > 0; --count) {
    // Dropping the line end first keeps it from being found again as the break before the line.
    const size_t earlier_end = without_line_end(bytes.substr(0, start)).find_last_of(kLineEndBytes);
    start = earlier_end == std::string_view::npos ? 0 : earlier_end + 1;
  }
  return split_lines_with_offsets(bytes.substr(start), start);
}

}  // namespace velmor::services
