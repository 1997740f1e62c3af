// The program's CHANGELOG.md, as the sections that the dashboard shows.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/sync/guarded.h"
#include "platform/files.h"

namespace velmor::services {

// A section begins at each heading of the first or second level.
std::vector<std::string> changelog_sections(std::string_view text);

// Reads the file again only when it has changed. Safe to use from any thread.
class Changelog {
 public:
  explicit Changelog(Path program_folder) : program_folder_(std::move(program_folder)) {}

  // The sections at the top of the file; nothing when it cannot be read.
  std::optional<std::vector<std::string>> newest(size_t count);

 private:
  struct Cache {
    std::optional<platform::FileInfo> source;
    std::vector<std::string> sections;
  };

  Path file() const;

  Path program_folder_;
  Guarded<Cache> cache_;
};

}  // namespace velmor::services
