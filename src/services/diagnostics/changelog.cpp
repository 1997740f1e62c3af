#include "services/diagnostics/changelog.h"

#include <algorithm>

#include "core/files/files.h"
#include "core/text/text.h"
#include "core/text/unicode.h"

namespace velmor::services {

std::vector<std::string> changelog_sections(std::string_view text) {
  std::vector<std::string> sections(1);
  for (const std::string_view line : py_splitlines(text)) {
    if (line.starts_with("# ") || line.starts_with("## ")) sections.emplace_back();
    sections.back().append(line).append("\n");
  }
  for (std::string& section : sections) section = std::string(py_strip(section));
  std::erase(sections, "");
  return sections;
}

std::optional<std::vector<std::string>> Changelog::newest(size_t count) {
  const Path path = file();
  auto cache = cache_.lock();
  try {
    const auto source = platform::file_info(path);
    if (!source) return std::nullopt;
    if (source != cache->source) {
      *cache = {source, changelog_sections(utf8_lossy(read_file_bytes(path)))};
    }
  } catch (const OsError&) {
    return std::nullopt;
  }
  const auto first = cache->sections.begin();
  return std::vector(first, first + std::min(count, cache->sections.size()));
}

Path Changelog::file() const {
  const Path beside_program = program_folder_ / "CHANGELOG.md";
  return is_file(beside_program) ? beside_program : program_folder_ / "public" / "CHANGELOG.md";
}

}  // namespace velmor::services
