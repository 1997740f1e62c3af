#include "engines/engine_data/engine_data.h"

#include <fmt/core.h>

#include "core/archive/zip.h"
#include "core/crypto/crypto.h"
#include "core/files/files.h"
#include "core/text/text.h"
#include "engines/seal/model_seal.h"
#include "platform/system.h"

namespace velmor::engines {
namespace {

using platform::FileKind;

// Held while one start tests the marker and clears an unfinished folder, and while one moves its
// staging folder into place, so that no start removes a folder that another has just finished.
constexpr std::string_view kRootLock = ".lock";

struct Step {
  std::string why;
};

bool is_folder_following_links(const Path& path) {
  const auto info = platform::file_info(path);
  return info && info->kind == FileKind::Folder;
}

bool marker_present(const Path& folder) {
  const auto info = platform::file_info(folder / kEngineDataMarker);
  return info && info->kind == FileKind::File;
}

std::string path_text(const Path& path) { return path.string(); }

template <class Work>
void or_fail(const Path& path, const Work& work) {
  try {
    work();
  } catch (const Error& error) {
    throw Step{fmt::format("{}: {}", path_text(path), error.message())};
  }
}

void remove_quietly(const Path& path) {
  if (platform::link_info(path)) attempt([&] { platform::remove_tree(path); });
}

// No NUL, no drive or root, and no ".." that climbs above the archive's top.
bool entry_name_safe(std::string_view name) {
  if (name.empty() || name.find('\0') != name.npos) return false;
  if (name.front() == '/' || name.front() == '\\') return false;
  if (name.size() >= 2 && name[1] == ':') return false;  // a drive, with or without its root
  int depth = 0;
  for (size_t start = 0; start <= name.size();) {
    const size_t end = std::min(name.find_first_of("/\\", start), name.size());
    const std::string_view part = name.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (depth == 0) return false;
      --depth;
    } else {
      ++depth;
    }
  }
  return true;
}

std::optional<platform::File> root_lock(const Path& root) {
  return attempt([&] {
    platform::create_folders(root);
    platform::File lock(root / kRootLock, platform::File::Mode::Update);
    lock.lock();
    return lock;
  });
}

void old_versions_remove(const Path& root, const Path& folder) {
  const auto entries = attempt([&] { return platform::list_folder(root); });
  for (const Path& entry : entries.value_or(std::vector<Path>{})) {
    if (entry == folder || !is_folder_following_links(entry)) continue;
    if (entry.filename().string().find(".part") != std::string::npos) continue;
    attempt([&] { platform::remove_tree(entry); });
  }
}

Step archive_failed(const Error& error) {
  return Step{fmt::format("the embedded engine data: {}", error.message())};
}

template <class Read>
auto archive_read(const Read& read) {
  try {
    return read();
  } catch (const Error& error) {
    throw archive_failed(error);
  }
}

// Every entry but the model packs, in the archive's order, below `staging`.
void archive_unpack(std::string_view content, const Path& staging) {
  const ZipReader archive = archive_read([&] { return ZipReader(content); });
  for (size_t index = 0; index < archive.size(); ++index) {
    const std::string name = archive_read([&] { return archive.name(index); });
    if (is_pack_name(name)) continue;
    if (!entry_name_safe(name)) {
      throw Step{fmt::format("the embedded engine data: a bad name {}", name)};
    }
    const Path target = staging / name;
    if (name.ends_with('/') || name.ends_with('\\')) {
      or_fail(target, [&] { platform::create_folders(target); });
      continue;
    }
    or_fail(target.parent_path(), [&] { platform::create_folders(target.parent_path()); });
    std::string bytes;
    try {
      bytes = archive.read(index);
    } catch (const Error& error) {
      throw Step{fmt::format("{}: {}", name, error.message())};
    }
    or_fail(target,
            [&] { platform::File(target, platform::File::Mode::Replace).write_all(bytes); });
  }
}

// True when another start has finished the folder; otherwise whatever stands there is removed.
bool finished_or_cleared(const Path& folder) {
  const auto lock = root_lock(folder.parent_path());
  if (marker_present(folder)) {
    engine_pack_sweep(folder);
    return true;
  }
  if (platform::link_info(folder)) or_fail(folder, [&] { platform::remove_tree(folder); });
  return false;
}

// When the rename fails the staging folder goes, and the folder counts as in place when another
// start has finished it meanwhile.
bool moved_into_place(const Path& staging, const Path& folder) {
  const auto lock = root_lock(folder.parent_path());
  if (attempt([&] { platform::replace_file(staging, folder); })) return true;
  remove_quietly(staging);
  return marker_present(folder);
}

constexpr size_t kIdLength = 16;

}  // namespace

// The id names the archive's content, since a finished folder is used without a look at its
// files. The seal keeps the archive whole, not secret; deriving its nonce from the id keeps the
// build reproducible.
std::string engine_data_pack(std::string_view archive) {
  const std::string id = sha256_hex(archive).substr(0, kIdLength);
  const std::string nonce = sha256("engine data nonce " + id).substr(0, kSealNonceSize);
  return id + embedded_seal(archive, kEngineDataLabel, nonce);
}

std::optional<EngineDataItem> engine_data_item_read(std::string_view blob) {
  if (blob.size() < kIdLength) return std::nullopt;
  return EngineDataItem{blob.substr(kIdLength), std::string(blob.substr(0, kIdLength))};
}

Path engine_data_root_pick(const game::EnvLookup& variable) {
  const auto base = [&]() -> Path {
    if (const auto local = variable ? variable("LOCALAPPDATA") : std::nullopt) return *local;
    if (const auto found = attempt([] { return platform::user_data_folder(); })) return *found;
    return platform::temporary_folder();
  }();
  return base / "Velmor" / "engine-data";
}

bool is_pack_name(std::string_view name) {
  if (name.size() < 4) return false;
  const std::string lower = ascii_lower(name);
  return lower.ends_with(".refpack") || lower.ends_with(".npz");
}

void engine_pack_sweep(const Path& folder) {
  const auto entries = attempt([&] { return platform::list_folder(folder); });
  for (const Path& entry : entries.value_or(std::vector<Path>{})) {
    if (is_folder_following_links(entry)) {
      engine_pack_sweep(entry);
    } else if (is_pack_name(entry.filename().string())) {
      attempt([&] { platform::remove_file(entry); });
    }
  }
}

const Outcome<std::string>& EngineData::engine_data_unlock() {
  std::call_once(plain_once_, [&] { plain_ = embedded_unlock(item_.sealed, kEngineDataLabel); });
  return *plain_;
}

const Outcome<Path>& EngineData::engine_data_dir() {
  std::call_once(folder_once_, [&] { folder_ = engine_data_extract(); });
  return *folder_;
}

std::optional<Path> EngineData::engine_bundle_data_dir() {
  const Outcome<Path>& found = engine_data_dir();
  if (!found) return std::nullopt;
  return *found / kEngineBundleFolder;
}

Outcome<Path> EngineData::engine_data_extract() {
  const Path folder = folder_path();
  const Path staging = root_ / fmt::format("{}.part{}", item_.id, platform::process_id());
  try {
    if (finished_or_cleared(folder)) return folder;
    remove_quietly(staging);
    try {
      const Outcome<std::string>& content = engine_data_unlock();
      if (!content) throw Step{content.error()};
      archive_unpack(*content, staging);
    } catch (const Step&) {
      remove_quietly(staging);
      throw;
    }
    or_fail(staging, [&] {
      platform::File(staging / kEngineDataMarker, platform::File::Mode::Replace)
          .write_all(item_.id);
    });
    if (!moved_into_place(staging, folder)) {
      return Failure{fmt::format("could not move the engine data into {}", path_text(folder))};
    }
    old_versions_remove(root_, folder);
    return folder;
  } catch (const Step& step) {
    return Failure{step.why};
  }
}

std::optional<std::string> EngineData::engine_pack_read(const Path& path) {
  const Outcome<Path>& found = engine_data_dir();
  if (!found) return std::nullopt;
  const Path relative = path.lexically_relative(*found);
  if (relative.empty() || *relative.begin() == "..") return std::nullopt;
  std::string name;
  for (const Path& part : relative) {
    if (part == ".") continue;
    if (!name.empty()) name += '/';
    name += part.string();
  }
  if (!is_pack_name(name)) return std::nullopt;
  if (auto cached = pack_cache_.with([&](const auto& cache) -> std::optional<std::string> {
        const auto hit = cache.find(name);
        return hit == cache.end() ? std::nullopt : std::optional(hit->second);
      })) {
    return cached;
  }
  const Outcome<std::string>& content = engine_data_unlock();
  if (!content) return std::nullopt;
  auto bytes = attempt([&]() -> std::optional<std::string> {
    const ZipReader archive(*content);
    const auto index = archive.find(name);
    if (!index) return std::nullopt;
    return archive.read(*index);
  });
  if (!bytes || !*bytes) return std::nullopt;
  pack_cache_.lock()->insert_or_assign(name, **bytes);
  return std::move(*bytes);
}

}  // namespace velmor::engines
