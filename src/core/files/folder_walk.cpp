#include "core/files/folder_walk.h"

#include <algorithm>

#include "core/crypto/crypto.h"
#include "core/files/files.h"
#include "core/text/text.h"

namespace velmor {
namespace {

enum class Depth { OneLevel, Any };

bool is_of_kind(const Path& path, platform::FileKind kind) {
  const auto info = attempt([&] { return platform::link_info(path); }).value_or(std::nullopt);
  return info && info->kind == kind;
}

void dir_walk_collect(const Path& folder, Depth depth, std::vector<Path>& files) {
  auto entries = attempt([&] { return platform::list_folder(folder); });
  if (!entries) return;
  for (Path& entry : *entries) {
    if (is_file(entry)) {
      files.push_back(std::move(entry));
    } else if (depth == Depth::Any && is_real_folder(entry)) {
      dir_walk_collect(entry, depth, files);
    }
  }
}

std::vector<Path> sorted_files(const Path& folder, Depth depth) {
  std::vector<Path> files;
  dir_walk_collect(folder, depth, files);
  std::ranges::stable_sort(files, path_order_less);
  return files;
}

}  // namespace

bool path_order_less(const Path& a, const Path& b) {
  return std::lexicographical_compare(
      a.begin(), a.end(), b.begin(), b.end(), [](const Path& left, const Path& right) {
        return left != right && to_lower(left.string()) < to_lower(right.string());
      });
}

std::vector<Path> files_in(const Path& folder) { return sorted_files(folder, Depth::OneLevel); }

std::vector<Path> files_below(const Path& folder) { return sorted_files(folder, Depth::Any); }

bool is_real_file(const Path& path) { return is_of_kind(path, platform::FileKind::File); }
bool is_real_folder(const Path& path) { return is_of_kind(path, platform::FileKind::Folder); }

std::string file_sha256_hex(const Path& path) { return sha256_hex(read_file_bytes(path)); }

}  // namespace velmor
