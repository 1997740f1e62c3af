// Paths as text, the Windows forms among them, which the game's and Steam's own files contain.
// Nothing here touches the disk.
#pragma once

#include <string>
#include <string_view>

namespace velmor {

// Together the three are the given path.
struct WinPathParts {
  std::string_view drive;
  std::string_view root;
  std::string_view tail;
};
WinPathParts win_path_splitroot(std::string_view path);
// With backslashes, and "." and ".." resolved.
std::string win_path_normpath(std::string_view path);
// With backslashes, without "." but with "..".
std::string win_path_text(std::string_view path);

// Whether the path names a page, a script or a style sheet.
bool is_web_asset_path(std::string_view path);

}  // namespace velmor
