#include "core/files/keep_aside.h"

#include <fmt/core.h>

namespace velmor {

Path file_keep_aside(const Path& path, std::string_view label, std::string_view stamp) {
  const std::string stem = fmt::format("{}.{}-{}", path.string(), label, stamp);
  Path kept = stem;
  for (int counter = 2; platform::link_info(kept); ++counter) {
    kept = fmt::format("{}-{}", stem, counter);
  }
  platform::replace_file(path, kept);
  return kept;
}

}  // namespace velmor
