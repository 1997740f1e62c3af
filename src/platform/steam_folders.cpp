/*
 * Answers the folder that the variable names, alone and unchecked, or else four fixed places under
 * the given home, native installations before sandboxed ones.
 */
#include "platform/steam_folders.h"

#include "platform/system.h"

namespace velmor::platform {

std::vector<Path> steam_folders(const Path& home) {
  if (const auto named = env_lookup("VELMOR_STEAM_DIR")) return {*named};
  return {
      home / ".steam/steam",
      home / ".local/share/Steam",
      home / ".var/app/com.valvesoftware.Steam/.local/share/Steam",
      home / "snap/steam/common/.local/share/Steam",
  };
}

}  // namespace velmor::platform
