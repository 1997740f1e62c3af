#include "platform/steam_folders.h"

namespace velmor::platform {

std::vector<Path> steam_folders(const Path& home) {
  return {
      home / ".steam/steam",
      home / ".local/share/Steam",
      home / ".var/app/com.valvesoftware.Steam/.local/share/Steam",
      home / "snap/steam/common/.local/share/Steam",
  };
}

}  // namespace velmor::platform
