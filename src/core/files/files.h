// Whole-file reading and the one durable way of writing. Failures of the system throw OsError; see
// "platform/files.h" for folders, copies, renames and open files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/value/dyn_value.h"
#include "platform/files.h"

namespace velmor {

enum class LineEnds { Lf, CrLf };
enum class Bom { Keep, Strip };

// Temporary file, flush, rename, flush of the folder: the target holds the old content or the new,
// whatever happens. Missing folders are made.
void write_file_atomic(const Path& path, std::string_view bytes);
// The same two halves, for a file whose temporary has a fixed name that is left behind when the
// rename fails: the bytes written and flushed to `temporary`, then renamed over `target` and the
// folder flushed.
void write_flushed(const Path& temporary, std::string_view bytes);
void replace_flushed(const Path& temporary, const Path& target);
void write_text_file(const Path& path, std::string_view text, LineEnds line_ends = LineEnds::Lf);

struct JsonFileStyle {
  std::optional<size_t> indent;
  bool ensure_ascii = false;
  LineEnds line_ends = LineEnds::Lf;
};
void write_json_file(const Path& path, const DynValue& value, const JsonFileStyle& style = {});

// For logs and traces: not flushed to the disk. Missing folders are made.
void append_to_file(const Path& path, std::string_view bytes);

std::string read_file_bytes(const Path& path);
// With CR LF and CR folded to LF. Invalid UTF-8 throws UnicodeDecodeError.
std::string read_text_file(const Path& path, Bom bom = Bom::Keep);
// Likewise, tried up to ten times while another program holds the file.
std::string read_text_file_retry(const Path& path);
// Nothing only when the file does not exist. An unreadable file throws OsError and a damaged one
// another Error, so that neither is ever taken for an empty one.
std::optional<DynValue> read_json_file(const Path& path, Bom bom = Bom::Strip);

// These follow links, and answer false when they cannot tell.
bool path_exists(const Path& path) noexcept;
bool is_file(const Path& path) noexcept;
bool is_folder(const Path& path) noexcept;

// Absolute and without "." and "..", without touching the disk.
Path absolute_path(const Path& path);
// With links resolved as far as the path exists.
Path real_path(const Path& path);

// Serialises the read-change-write cycles of all threads and processes on one file. It is a best
// effort: when the lock cannot be had the holder works unguarded.
class FileLockGuard {
 public:
  explicit FileLockGuard(const Path& target);
  bool held() const { return lock_file_.has_value(); }

 private:
  std::optional<platform::File> lock_file_;
};
Path lock_file_path(const Path& target);

}  // namespace velmor
