// Finds Steam's library folders on this machine. Nothing here fails or logs: a source that is
// missing or unreadable only adds nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace velmor::data {

inline constexpr std::string_view kGameFolder = "UmamusumePrettyDerby";
inline constexpr std::string_view kGameDataFolder = "UmamusumePrettyDerby_Data";

// The facts about this machine from which the game's files are searched.
struct InstallContext {
  std::vector<Path> steam_roots;
  Path home;
  std::optional<Path> local_app_data;
};

InstallContext install_context_build();

// The Steam folders, then the libraries that they list, each once.
std::vector<Path> steam_install_find(const InstallContext& context);

// The value of every `key` in a file of Steam's, such as libraryfolders.vdf, at any depth.
std::vector<std::string> vdf_values(std::string_view text, std::string_view key);

// Keeps the first of the paths that lead to one place.
std::vector<Path> distinct_paths(std::vector<Path> paths);

}  // namespace velmor::data
