#include "web/static_files/public_folder.h"

#include <algorithm>

#include "core/files/files.h"
#include "core/files/path_text.h"
#include "core/text/text.h"
#include "web/static_files/file_reply.h"

namespace velmor::web {
namespace {

// The system would read a name only up to its first NUL.
bool is_relative_name(std::string_view name) {
  const WinPathParts parts = win_path_splitroot(name);
  return parts.drive.empty() && parts.root.empty() && name.find('\0') == std::string_view::npos;
}

bool lies_under(const Path& folder, const Path& path) {
  return std::ranges::mismatch(folder, path).in1 == folder.end();
}

}  // namespace

std::optional<Path> path_inside(const Path& folder, std::string_view name) {
  if (!is_relative_name(name)) return std::nullopt;
  try {
    const Path base = real_path(folder);
    Path path = real_path(base / replace_all(name, "\\", "/"));
    if (lies_under(base, path)) return path;
  } catch (const Error&) {
    // A name that the system cannot even resolve names none of our files.
  }
  return std::nullopt;
}

Reply PublicFolder::serve(const AssetFolder& assets, std::string_view name,
                          const Request& request) const {
  const auto file = path_inside(*this / assets.folder, name);
  if (!file || !is_file(*file)) return detail_reply(404, assets.not_found);
  return serve_file_ranged(*file, request, {.headers = {{"cache-control", assets.cache_control}}});
}

}  // namespace velmor::web
