/*
 * Serves the debug log as values for a reader that polls it. log_tail returns plain lines, while
 * log_page returns parsed records with a cursor, which the reader passes back to get what follows.
 * A missing log, and a read that fails with OsError, become a normal answer instead of an
 * exception.
 */
#include "services/diagnostics/log_reading.h"

#include <algorithm>

#include "core/files/files.h"
#include "core/text/unicode.h"
#include "core/value/value.h"
#include "services/diagnostics/log_records.h"

namespace velmor::services {
namespace {

constexpr i64 kMaxTailLines = 2000;
constexpr i64 kMaxPageLines = 4000;

// Zero and negative requests become 1, so a page is never asked to hold nothing.
size_t line_count(i64 asked, i64 most) {
  return static_cast<size_t>(std::clamp<i64>(asked, 1, most));
}

u64 not_negative(i64 number) { return static_cast<u64>(std::max<i64>(number, 0)); }

std::string optional_path_text(const std::optional<Path>& path) {
  return path ? utf8_lossy(path->string()) : "None";
}

// A failed read is reported as the single line of the result.
DynArray tail_lines(const Path& log, size_t count) {
  try {
    DynArray texts;
    for (LineSlice& line : last_lines(read_file_bytes(log), count)) {
      texts.emplace_back(std::move(line.text));
    }
    return texts;
  } catch (const OsError& error) {
    return {fmt::format("(failed to read log: {})", error.message())};
  }
}

DynValue read_page(const Path& log, const LogPageQuery& query) {
  platform::File file(log, platform::File::Mode::Read);
  // Read once, so that the range, the cursor and "more" agree even if the log grows meanwhile.
  const u64 size = file.info().size;
  // A cursor beyond the end means that the file has become shorter, so the old place is void. A
  // negative cursor counts as 0 here and is not taken for a replaced log.
  const bool rotated = not_negative(query.cursor) > size;
  const bool goes_on = query.cursor >= 0 && !rotated;

  const u64 start = goes_on ? not_negative(query.cursor) : 0;
  const std::string bytes = file.read_at(start, size - start);
  const auto lines =
      goes_on ? split_lines_with_offsets(bytes, start, line_count(query.limit, kMaxPageLines))
              : last_lines(bytes, line_count(query.back, kMaxPageLines));
  // With nothing new the cursor stays put: at cursor 500 in a log of 500 bytes the page is empty
  // and "more" is false. When the limit cuts the page short, "more" is true.
  const u64 cursor = lines.empty() ? start : lines.back().end_offset;

  return DynObject{{"records", log_line_parse(lines, not_negative(query.seq))},
                   {"cursor", cursor},
                   {"size", size},
                   {"rotated", rotated},
                   {"more", cursor < size},
                   {"path", optional_path_text(log)},
                   {"ok", true}};
}

DynObject empty_page(u64 cursor) {
  return {{"records", DynArray{}}, {"cursor", cursor}, {"size", 0}, {"rotated", false}};
}

}  // namespace

DynValue log_tail(const std::optional<Path>& log, i64 lines) {
  const bool exists = log && path_exists(*log);
  return DynObject{
      {"lines", exists ? tail_lines(*log, line_count(lines, kMaxTailLines)) : DynArray{}},
      {"path", optional_path_text(log)}};
}

DynValue log_page(const std::optional<Path>& log, const LogPageQuery& query) {
  if (!log || !path_exists(*log)) {
    DynObject page = empty_page(0);
    page.update({{"path", optional_path_text(log)},
                 {"ok", false},
                 {"detail", "The debug log has not been created yet."}});
    return page;
  }
  try {
    return read_page(*log, query);
  } catch (const OsError& error) {
    // Hands the reader's place back, so that it can try again from there.
    DynObject page = empty_page(not_negative(query.cursor));
    page.update({{"ok", false}, {"detail", "The debug log could not be read: " + error.message()}});
    return page;
  }
}

}  // namespace velmor::services
