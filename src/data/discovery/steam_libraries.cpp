/*
 * Gathers the machine's facts and turns the Steam roots into a list of library folders. Each
 * root's libraryfolders.vdf is scanned for "path" values rather than parsed in full. The roots go
 * in front of the libraries, and distinct_paths keeps that order.
 */
#include "data/discovery/steam_libraries.h"

#include <set>

#include "core/files/files.h"
#include "core/text/text.h"
#include "platform/steam_folders.h"
#include "platform/system.h"

namespace velmor::data {
namespace {

// Reads up to the closing quote, which stays. A backslash takes the next character as it is.
std::string take_quoted_value(std::string_view& rest) {
  std::string value;
  // Starts behind the opening quote. The text "D:\\Games" with its doubled backslash yields
  // D:\Games; without a closing quote, the rest of the text is consumed.
  size_t at = 1;
  for (; at < rest.size() && rest[at] != '"'; ++at) {
    if (rest[at] == '\\' && ++at == rest.size()) break;
    value += rest[at];
  }
  rest.remove_prefix(at);
  return value;
}

std::string path_dedupe_key(const Path& path) {
  // A path that cannot be resolved is compared as written. Cutting the trailing separators makes
  // "D:/Steam/" and "D:/Steam" one place.
  const Path resolved = attempt([&] { return real_path(path); }).value_or(path);
  return std::string(rstrip_chars(platform::path_key(resolved), "/\\"));
}

}  // namespace

InstallContext install_context_build() {
  InstallContext context{.home = platform::home_folder()};
  context.steam_roots = platform::steam_folders(context.home);
  const auto local_app_data = platform::env_lookup("LOCALAPPDATA");
  if (local_app_data && !str_trim(*local_app_data).empty())
    context.local_app_data = *local_app_data;
  return context;
}

std::vector<Path> steam_install_find(const InstallContext& context) {
  std::vector<Path> libraries = context.steam_roots;
  for (const Path& root : context.steam_roots) {
    const auto list =
        attempt([&] { return read_file_bytes(root / "steamapps" / "libraryfolders.vdf"); });
    for (const std::string& library : vdf_values(list.value_or(""), "path")) {
      if (!library.empty()) libraries.emplace_back(library);
    }
  }
  return distinct_paths(std::move(libraries));
}

std::vector<std::string> vdf_values(std::string_view text, std::string_view key) {
  const std::string token = '"' + std::string(key) + '"';
  std::vector<std::string> values;
  for (size_t at = text.find(token); at != std::string_view::npos; at = text.find(token)) {
    text = py_lstrip(text.substr(at + token.size()));
    // A key followed by something else, such as the brace of a block, adds no value. The token is
    // already cut off, so the search moves on either way.
    if (text.starts_with('"')) values.push_back(take_quoted_value(text));
  }
  return values;
}

std::vector<Path> distinct_paths(std::vector<Path> paths) {
  std::set<std::string> seen;
  std::vector<Path> distinct;
  for (Path& path : paths) {
    // The key serves only the comparison; the path is kept in its own spelling.
    if (seen.insert(path_dedupe_key(path)).second) distinct.push_back(std::move(path));
  }
  return distinct;
}

}  // namespace velmor::data
