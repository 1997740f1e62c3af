#include "services/diagnostics/diag_files.h"

#include "core/files/files.h"
#include "core/text/text.h"
#include "core/text/unicode.h"
#include "core/value/value.h"

namespace velmor::services {

std::vector<Path> list_files_with_suffix(const Path& folder, std::string_view suffix) {
  const std::string wanted = to_lower(suffix);
  std::vector<Path> found;
  try {
    for (const Path& entry : platform::list_folder(folder)) {
      if (to_lower(file_name_text(entry)).ends_with(wanted)) found.push_back(entry);
    }
  } catch (const Error&) {
    return {};
  }
  return found;
}

double modified_seconds(const Path& path) {
  try {
    const auto info = platform::file_info(path);
    return info ? std::max(info->modified(), 0.0) : 0.0;
  } catch (const Error&) {
    return 0.0;
  }
}

std::optional<Path> newest_file(const std::vector<Path>& paths) {
  std::optional<Path> best;
  double best_time = 0;
  for (const Path& path : paths) {
    std::optional<platform::FileInfo> info;
    try {
      info = platform::file_info(path);
    } catch (const Error&) {
      continue;
    }
    if (!info || info->kind == platform::FileKind::Folder) continue;
    const double time = std::max(info->modified(), 0.0);
    if (!best || time > best_time) {
      best = path;
      best_time = time;
    }
  }
  return best;
}

std::vector<std::string> file_tail_lines(const Path& path, size_t count) {
  std::string bytes;
  try {
    bytes = read_file_bytes(path);
  } catch (const Error& error) {
    return {fmt::format("<unable to read {}: {}>", file_name_text(path), error.message())};
  }
  const std::string text = text_from_bytes_lossy(bytes);
  const auto lines = py_splitlines(text);
  const size_t first = lines.size() > count ? lines.size() - count : 0;
  return {lines.begin() + static_cast<std::ptrdiff_t>(first), lines.end()};
}

std::string text_from_bytes_lossy(std::string_view bytes) {
  return fold_line_ends(utf8_lossy(bytes));
}

std::string file_name_text(const Path& path) { return utf8_lossy(path.filename().string()); }

}  // namespace velmor::services
