#include "core/files/fingerprint.h"

#include <fmt/core.h>

#include "core/crypto/crypto.h"
#include "core/error.h"
#include "core/text/encoding.h"

namespace velmor {

std::string files_fingerprint(const std::vector<Path>& paths) {
  std::string description;
  for (const Path& path : paths) {
    const auto info = attempt([&] { return platform::file_info(path); }).value_or(std::nullopt);
    if (!info) continue;
    description += fmt::format("{}:{}:{};", path.filename().string(),
                               info->modified_ns / 1'000'000'000, info->size);
  }
  return hex_encode(sha1(description)).substr(0, 12);
}

}  // namespace velmor
