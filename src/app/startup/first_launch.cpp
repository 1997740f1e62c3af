#include "app/startup/first_launch.h"

#include <algorithm>
#include <array>

#include "app/startup/copy_progress.h"
#include "core/files/files.h"
#include "core/files/folder_walk.h"
#include "core/ranges.h"
#include "core/text/numbers.h"
#include "core/text/text.h"
#include "data/files/file_names.h"

namespace velmor::app {
namespace {

constexpr std::string_view kMarkerName = ".velmor-assets";

enum class CopyMode {
  Replaced,  // Every shipped file is copied.
  FilledIn,  // What is there already is the user's, and stays.
};

// A folder, or a single file.
struct AssetTree {
  std::string_view name;
  CopyMode mode;
};

constexpr std::array kAssetTrees{
    AssetTree{"public", CopyMode::Replaced},
    AssetTree{"node", CopyMode::Replaced},
    AssetTree{"node_modules", CopyMode::Replaced},
    AssetTree{"curl-impersonate", CopyMode::Replaced},
    AssetTree{"data", CopyMode::FilledIn},
    AssetTree{"package.json", CopyMode::Replaced},
    AssetTree{"service.json", CopyMode::FilledIn},
};

struct AssetFile {
  Path source;
  Path target;
  Path relative;  // To its tree.
};

std::vector<AssetFile> asset_walk(const AssetTree& tree, const Path& payload_folder,
                                  const Path& program_folder) {
  const Path top = payload_folder / tree.name;
  if (is_file(top)) return {{top, program_folder / tree.name, ""}};
  std::vector<AssetFile> files;
  for (const Path& file : files_below(top)) {
    const Path relative = file.lexically_relative(top);
    files.push_back({file, program_folder / tree.name / relative, relative});
  }
  return files;
}

u64 size_of(const Path& file) {
  const auto info = attempt([&] { return platform::file_info(file); }).value_or(std::nullopt);
  return info ? info->size : 0;
}

bool needs_refresh(const AssetFile& file) {
  if (!is_real_file(file.target) || !is_refreshed_data_file(file.relative)) return false;
  const auto shipped = attempt([&] { return read_file_bytes(file.source); });
  return shipped && shipped != attempt([&] { return read_file_bytes(file.target); });
}

class AssetCopy {
 public:
  AssetCopy(const Path& payload_folder, const Path& program_folder)
      : marker_(program_folder / kMarkerName) {
    for (const AssetTree& tree : kAssetTrees) {
      trees_.emplace_back(tree, asset_walk(tree, payload_folder, program_folder));
      for (const AssetFile& file : trees_.back().second) {
        ++file_count_;
        byte_count_ += size_of(file.source);
      }
    }
  }

  size_t file_count() const { return file_count_; }
  u64 byte_count() const { return byte_count_; }

  bool is_in_place(std::string_view version) const {
    const auto is_missing = [](const AssetFile& file) { return !is_real_file(file.target); };
    for (const auto& [tree, files] : trees_) {
      if (tree.mode == CopyMode::Replaced && std::ranges::any_of(files, is_missing)) return false;
    }
    return is_real_file(marker_) &&
           py_strip(attempt([&] { return read_text_file(marker_); }).value_or("")) == version;
  }

  // A tree stops at its first failure; the others are still copied.
  bool copy_all(CopyProgress& progress) const {
    bool all_copied = true;
    for (const auto& [tree, files] : trees_) {
      try {
        for (const AssetFile& file : files) progress.advance(copy_asset_file(file, tree.mode));
      } catch (const OsError& error) {
        log_print("\n    {:<13} FAILED: {}", tree.name, error.errno_text());
        all_copied = false;
      }
    }
    return all_copied;
  }

  // Without the marker the next start merely copies again.
  void mark_done(std::string_view version) const {
    attempt([&] { write_text_file(marker_, version); });
  }

 private:
  // Durably, since a filled-in file that was cut short would be kept for good.
  static u64 copy_asset_file(const AssetFile& file, CopyMode mode) {
    if (mode == CopyMode::FilledIn && path_exists(file.target) && !needs_refresh(file)) return 0;
    const std::string content = read_file_bytes(file.source);
    write_file_atomic(file.target, content);
    return content.size();
  }

  Path marker_;
  std::vector<std::pair<AssetTree, std::vector<AssetFile>>> trees_;
  size_t file_count_ = 0;
  u64 byte_count_ = 0;
};

void print_notice(std::string_view version, const AssetCopy& copy) {
  log_print("\n  Setting up Velmor - first launch of version {}", version);
  log_print("  " + std::string(56, '-'));
  log_print("  Copying {} files ({} MB) next to the exe so your presets, logs", copy.file_count(),
            copy.byte_count() >> 20);
  log_print("  and settings live in a folder you can see. This happens ONCE;");
  log_print("  every later start is immediate.\n");
}

}  // namespace

FirstLaunch first_launch_setup(const Path& payload_folder, const Path& program_folder,
                               std::string_view version, const Clock& clock,
                               const Console& console) {
  if (real_path(payload_folder) == real_path(program_folder)) return FirstLaunch::NotNeeded;
  const AssetCopy copy(payload_folder, program_folder);
  if (copy.is_in_place(version)) return FirstLaunch::NotNeeded;

  print_notice(version, copy);
  CopyProgress progress(clock, console, copy.byte_count());
  const bool all_copied = copy.copy_all(progress);
  progress.finish();
  if (!all_copied) {
    log_print(
        "[!] Some assets could not be unpacked. Velmor will try again next time it starts. If this "
        "keeps happening it is almost always antivirus or a read-only folder.");
    return FirstLaunch::Failed;
  }
  copy.mark_done(version);
  platform::console_set_title("Velmor");
  log_print("\n  Done in {}. Starting Velmor ...\n",
            short_duration(py_round(progress.elapsed(), 1)));
  return FirstLaunch::Done;
}

bool is_refreshed_data_file(const Path& relative) {
  return relative.parent_path() == data::file::kCharacterProfilesFolder ||
         contains(data::file::kShipped, relative.string());
}

}  // namespace velmor::app
