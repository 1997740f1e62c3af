// Finds the installed game through Steam and reads which version it is.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "core/sync/guarded.h"
#include "data/discovery/steam_libraries.h"

namespace velmor::data {

struct GameInstall {
  std::string version;
  Path folder;
  double modified = 0;  // when its version file was last written
};

// Remembers the versions read, since the file that holds one is large. Safe to share.
class InstallVersionCache {
 public:
  std::optional<std::string> version_of(const Path& file, const platform::FileInfo& info);

 private:
  using Key = std::tuple<Path, u64, i64>;
  Guarded<std::map<Key, std::optional<std::string>>> versions_;
};

// The install that was updated last. With an override (the variable VELMOR_GAME_DIR) only that
// folder is looked at, and "", "0", "off", "none" or "false" switch the search off. Never fails.
std::optional<GameInstall> steam_library_scan(const std::optional<std::string>& folder_override,
                                              const InstallContext& context,
                                              InstallVersionCache& cache);

// The first text like "1.20.5" that is stored after its four-byte length.
std::optional<std::string> version_text_scan(std::string_view bytes);

}  // namespace velmor::data
