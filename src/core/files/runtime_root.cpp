#include "core/files/runtime_root.h"

#include "core/files/files.h"
#include "core/text/text.h"

namespace velmor {
namespace {

Path absolute_or_same(const Path& path) {
  if (path.empty()) return path;
  return attempt([&] { return absolute_path(path); }).value_or(path);
}

Path home_expanded(std::string_view text, const std::optional<Path>& home) {
  const bool from_home = text == "~" || text.starts_with("~/") || text.starts_with("~\\");
  return home && from_home ? *home / lstrip_chars(text.substr(1), "/\\") : Path(text);
}

}  // namespace

Path runtime_root_find(const Path& start, const std::optional<std::string>& override_text,
                       const std::optional<Path>& home) {
  if (override_text) return absolute_or_same(home_expanded(*override_text, home));

  const Path folder = absolute_or_same(start);
  for (Path above = folder; !above.empty(); above = above.parent_path()) {
    if (path_exists(above / ".git")) return above / kRuntimeFolderName;
    if (!above.has_relative_path()) break;
  }
  return folder / kRuntimeFolderName;
}

}  // namespace velmor
