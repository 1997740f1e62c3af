// The folder "public" beside the program, which holds the dashboard's own files.
#pragma once

#include <optional>
#include <string_view>

#include "platform/files.h"
#include "web/http/request.h"

namespace velmor::web {

inline constexpr std::string_view kDesignFolder = "_previews/design";
inline constexpr std::string_view kDovrelFolder = "_previews/dovrel-ui";
inline constexpr std::string_view kUi2Folder = "ui2";

// The real path of `name` when, with its links resolved, it lies inside `folder`. The name comes
// from a request: either slash separates, and a rooted one is refused without touching the disk,
// where it could open a network share.
std::optional<Path> path_inside(const Path& folder, std::string_view name);

// One folder of files that a route serves.
struct AssetFolder {
  std::string_view folder;
  std::string_view cache_control;
  std::string_view not_found = "File not found";
};

class PublicFolder {
 public:
  explicit PublicFolder(const Path& program_folder) : root_(program_folder / "public") {}

  // For names of the program's own choosing.
  Path operator/(std::string_view name) const { return root_ / name; }

  // The file that a request names, or 404 with the folder's own text.
  Reply serve(const AssetFolder& assets, std::string_view name, const Request& request) const;

 private:
  Path root_;
};

}  // namespace velmor::web
