/*
 * Appends lines to one file and moves a full one to numbered names. write_line rolls over and
 * writes in separate attempts, so a failed roll-over does not cost the line. roll_over closes the
 * file, and the next call of opened starts it again at the same path.
 */
#include "core/log/rotating_log_file.h"

#include "core/error.h"
#include "core/text/text.h"

namespace velmor {

RotatingLogFile::RotatingLogFile(Path path, u64 max_bytes)
    : path_(std::move(path)), max_bytes_(max_bytes) {
  platform::create_folders(path_.parent_path());
  opened();
}

void RotatingLogFile::write_line(std::string_view line) {
  attempt([&] {
    if (opened().info().size + char_count(line) + 1 >= max_bytes_) roll_over();
  });
  attempt([&] { opened().write_all(replace_all(line, "\n", "\r\n") + "\r\n"); });
}

platform::File& RotatingLogFile::opened() {
  if (!file_) file_.emplace(path_, platform::File::Mode::Append);
  return *file_;
}

void RotatingLogFile::roll_over() {
  // A link or a device that somebody put in the file's place is theirs to look after.
  const auto info = platform::link_info(path_);
  if (info && info->kind != platform::FileKind::File) return;

  file_.reset();
  // From the highest number down: ".4" goes to ".5" before ".3" goes to ".4", so no part is
  // overwritten before it has moved. A gap in the numbers fails its own attempt only.
  for (int number = kBackups - 1; number >= 1; --number) {
    attempt([&] {
      platform::replace_file(rotation_file_name(path_, number),
                             rotation_file_name(path_, number + 1));
    });
  }
  platform::replace_file(path_, rotation_file_name(path_, 1));
}

Path rotation_file_name(const Path& base, int number) {
  return base.string() + "." + std::to_string(number);
}

}  // namespace velmor
