#include "core/files/path_text.h"

#include <algorithm>
#include <vector>

#include "core/ranges.h"
#include "core/text/text.h"

namespace velmor {
namespace {

constexpr std::string_view kSeparator = "\\";

std::string with_backslashes(std::string_view path) { return replace_all(path, "/", kSeparator); }

std::vector<std::string_view> named_components(std::string_view tail) {
  std::vector<std::string_view> components = split(tail, kSeparator);
  std::erase_if(components, [](std::string_view name) { return name.empty() || name == "."; });
  return components;
}

size_t drive_length(std::string_view path) {
  constexpr std::string_view kLongUnc = R"(\\?\UNC\)";
  if (path.starts_with(R"(\\)")) {
    const bool long_form = equals_ignoring_ascii_case(path.substr(0, kLongUnc.size()), kLongUnc);
    const size_t after_server = path.find('\\', long_form ? kLongUnc.size() : 2);
    if (after_server == path.npos) return path.size();
    return std::min(path.find('\\', after_server + 1), path.size());
  }
  const size_t letter = py_str_prefix(path, 1).size();
  return !path.starts_with('\\') && path.substr(letter).starts_with(':') ? letter + 1 : 0;
}

// A share, unlike a device, is always written with its root.
bool is_bare_share(std::string_view drive) {
  if (!drive.starts_with('\\') || drive.ends_with('\\')) return false;
  const auto parts = split(drive, kSeparator);
  return parts.size() == 6 || (parts.size() == 4 && !is_one_of(parts[2], "", "?", ".", "?."));
}

}  // namespace

WinPathParts win_path_splitroot(std::string_view path) {
  const std::string normal = with_backslashes(path);
  const size_t drive = drive_length(normal);
  const size_t root = drive < normal.size() && normal[drive] == '\\' ? 1 : 0;
  return {path.substr(0, drive), path.substr(drive, root), path.substr(drive + root)};
}

std::string win_path_normpath(std::string_view path) {
  const std::string normal = with_backslashes(path);
  const auto [drive, root, tail] = win_path_splitroot(normal);
  std::vector<std::string_view> kept;
  for (const std::string_view name : named_components(tail)) {
    if (name == ".." && !kept.empty() && kept.back() != "..") {
      kept.pop_back();
    } else if (name != ".." || !kept.empty() || root.empty()) {
      kept.push_back(name);
    }
  }
  const std::string text = std::string(drive) + std::string(root) + join(kept, kSeparator);
  return text.empty() ? "." : text;
}

std::string win_path_text(std::string_view path) {
  const std::string normal = with_backslashes(path);
  const auto [drive, root, tail] = win_path_splitroot(normal);
  const auto components = named_components(tail);
  std::string prefix = std::string(drive) + std::string(is_bare_share(drive) ? kSeparator : root);
  if (prefix.empty() && components.empty()) return ".";
  if (prefix.empty() && drive_length(components.front()) > 0) prefix = ".\\";
  return prefix + join(components, kSeparator);
}

bool is_web_asset_path(std::string_view path) {
  const std::string normal = with_backslashes(path);
  const auto components = named_components(normal);
  if (components.empty()) return false;
  const size_t dot = components.back().rfind('.');
  return dot != 0 && dot != std::string_view::npos &&
         is_one_of(to_lower(components.back().substr(dot)), ".html", ".js", ".mjs", ".css");
}

}  // namespace velmor
