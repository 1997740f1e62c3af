/*
 * Unpacks a ZIP archive to disk in two passes. The first turns the entry names into relative paths
 * and throws on one that would leave the folder; the second creates folders and files from that
 * checked list. Only the names are settled beforehand: contents are tested as they are read, so
 * earlier entries are already on disk when a damaged one throws.
 */
#include "core/archive/zip_extract.h"

#include <fmt/core.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "core/archive/zip.h"
#include "core/error.h"
#include "core/text/text.h"
#include "core/value/value.h"

namespace velmor {
namespace {

struct Entry {
  size_t index = 0;
  Path relative;
  bool folder = false;
};

// The entry's place below the folder, or nothing for a name that would leave it. Both separators
// count, as archives made on Windows use backslashes.
std::optional<Path> inside_path(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  if (name.starts_with('/')) return std::nullopt;
  Path relative;
  for (const std::string_view part : split(name, "/")) {
    // Such parts add nothing to the path, so "./a//b" becomes a/b.
    if (part.empty() || part == ".") continue;
    // Any ".." is refused, even in "a/../b", which would end up inside. The colon covers drive
    // names such as "C:".
    if (part == ".." || part.find(':') != std::string::npos) return std::nullopt;
    relative /= part;
  }
  return relative;
}

std::vector<Entry> checked_entries(const ZipReader& reader) {
  std::vector<Entry> entries;
  for (size_t index = 0; index < reader.size(); ++index) {
    const std::string name = reader.name(index);
    const std::optional<Path> relative = inside_path(name);
    if (!relative) {
      throw Error("ZipError", fmt::format("the archive names a file outside its folder: {}",
                                          py_repr(DynValue(name))));
    }
    // A name such as "./" means the target folder itself, so there is nothing to create.
    if (relative->empty()) continue;
    entries.push_back({index, *relative, name.ends_with('/') || name.ends_with('\\')});
  }
  return entries;
}

}  // namespace

void zip_extract(std::string_view archive, const Path& folder) {
  const ZipReader reader(archive);
  for (const Entry& entry : checked_entries(reader)) {
    const Path target = folder / entry.relative;
    if (entry.folder) {
      platform::create_folders(target);
      continue;
    }
    // An archive need not list the folders that its files lie in.
    platform::create_folders(target.parent_path());
    platform::File out(target, platform::File::Mode::Replace);
    out.write_all(reader.read(entry.index));
  }
}

}  // namespace velmor
