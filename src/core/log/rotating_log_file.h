// A log file that outlives launches: at its size limit it becomes "<name>.1", and older ones move
// up.
#pragma once

#include <optional>
#include <string_view>

#include "platform/files.h"

namespace velmor {

class RotatingLogFile {
 public:
  static constexpr u64 kMaxBytes = 5 * 1024 * 1024;
  static constexpr int kBackups = 5;

  // Throws OsError when the file cannot be opened.
  explicit RotatingLogFile(Path path, u64 max_bytes = kMaxBytes);

  const Path& path() const { return path_; }
  // Never fails: a line that cannot be written is lost.
  void write_line(std::string_view line);

 private:
  platform::File& opened();
  void roll_over();

  Path path_;
  u64 max_bytes_;
  std::optional<platform::File> file_;
};

Path rotation_file_name(const Path& base, int number);

}  // namespace velmor
