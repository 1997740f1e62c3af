// The engine data: a sealed ZIP that the build carries inside the program. The first process of a
// build that needs it unpacks every file but the model packs into a per-user folder of that build,
// through a staging folder and a ".complete" marker, so that later processes use the folder at
// once. The model packs never reach the disk: they are read from the archive in memory.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/sync/guarded.h"
#include "engines/common/outcome.h"
#include "game/steam/install_location.h"
#include "platform/files.h"

namespace velmor::engines {

inline constexpr std::string_view kEngineDataLabel = "engine data";
inline constexpr std::string_view kEngineDataMarker = ".complete";
inline constexpr std::string_view kEngineBundleFolder = "bundle_data";

// What the build links in: the sealed archive and the 16 hexadecimal digits that name its content.
struct EngineDataItem {
  std::string_view sealed;
  std::string id;
};

// The blob that the build links in: the id, then the sealed archive.
std::string engine_data_pack(std::string_view archive);
// Nothing when the blob is too short to hold an id.
std::optional<EngineDataItem> engine_data_item_read(std::string_view blob);

// <user data>/Velmor/engine-data, or the same under the temporary folder without one.
Path engine_data_root_pick(const game::EnvLookup& variable);

// ".refpack" and ".npz", in any case.
bool is_pack_name(std::string_view name);
// Deletes every model pack below the folder; errors are ignored.
void engine_pack_sweep(const Path& folder);

class EngineData {
 public:
  EngineData(EngineDataItem item, Path root) : item_(std::move(item)), root_(std::move(root)) {}

  const std::string& id() const { return item_.id; }
  const Path& root() const { return root_; }
  Path folder_path() const { return root_ / item_.id; }

  // The unpacked folder, or why there is none; worked out once per process.
  const Outcome<Path>& engine_data_dir();
  // <folder>/bundle_data, or nothing when the folder could not be made.
  std::optional<Path> engine_bundle_data_dir();
  // The opened archive, or why it does not open; once per process.
  const Outcome<std::string>& engine_data_unlock();
  // The content of a model pack below the folder, from the archive; nothing for any other path.
  std::optional<std::string> engine_pack_read(const Path& path);

 private:
  Outcome<Path> engine_data_extract();

  EngineDataItem item_;
  Path root_;
  std::once_flag folder_once_;
  std::optional<Outcome<Path>> folder_;
  std::once_flag plain_once_;
  std::optional<Outcome<std::string>> plain_;
  Guarded<std::map<std::string, std::string, std::less<>>> pack_cache_;
};

}  // namespace velmor::engines
