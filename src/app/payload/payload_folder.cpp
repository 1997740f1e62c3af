#include "app/payload/payload_folder.h"

#include <fmt/core.h>

#include <set>

#include "core/files/files.h"
#include "core/files/folder_walk.h"
#include "core/ranges.h"
#include "core/scope_exit.h"
#include "core/text/text.h"
#include "core/version.h"
#include "platform/system.h"

namespace velmor::app {
namespace {

using platform::File;

constexpr std::string_view kMakerFolder = "velmor-project";
constexpr std::string_view kMarkerName = ".velmor-payload";
constexpr std::string_view kLockName = ".lock";
constexpr double kUnpackingGraceSeconds = 3600;

template <class Write>
void writing_to(const Path& path, const Write& write) {
  try {
    write();
  } catch (const Error& error) {
    throw Error(
        "PayloadError",
        fmt::format("Velmor could not unpack its files to {} ({}). Check that the folder is "
                    "writable and the disk is not full.",
                    path.string(), error.message()));
  }
}

// Not flushed to the disk: every start checks these files and unpacks them again if need be.
void write_unpacked(const Path& file, std::string_view content) {
  writing_to(file.parent_path(), [&] { platform::create_folders(file.parent_path()); });
  writing_to(file, [&] { File(file, File::Mode::Replace).write_all(content); });
}

void folder_remove_if_present(const Path& folder) {
  if (is_real_folder(folder)) attempt([&] { platform::remove_tree(folder); });
}

std::optional<File> payload_lock(const Path& folder) {
  return attempt([&] {
    File lock(folder / kLockName, File::Mode::Update);
    lock.lock_shared();
    return lock;
  });
}

bool is_pinned(const Path& folder) {
  return is_file(folder / kLockName) &&
         !attempt([&] {
            return File(folder / kLockName, File::Mode::Update).try_lock();
          }).value_or(false);
}

bool is_stray(const Path& relative) {
  return !is_one_of(relative.string(), kMarkerName, kLockName) &&
         !contains(relative, Path("__pycache__")) &&
         !equals_ignoring_ascii_case(relative.extension().string(), ".pyc");
}

// Puts the staged files in the version folder's place; false when a running copy keeps that place.
bool swap_in(const Path& staging, const Path& version_folder, const Path& trash,
             const PayloadDescriptor& payload) {
  if (path_exists(version_folder)) {
    if (is_pinned(version_folder)) return false;
    if (!attempt([&] { platform::replace_file(version_folder, trash); })) return false;
    folder_remove_if_present(trash);
  }
  // When the rename fails, another start may have just unpacked the same files.
  return attempt([&] { platform::replace_file(staging, version_folder); }) ||
         !payload_folder_verify(version_folder, payload.files);
}

// The staging, trash and alternative folders have a "." after the "-" of the version name.
bool may_be_unpacking(const Path& folder, double now) {
  const std::string name = folder.filename().string();
  if (name.find('.', name.find('-')) == name.npos) return false;
  const auto info = platform::file_info(folder);
  return !info || now - info->modified() < kUnpackingGraceSeconds;
}

}  // namespace

Path payload_dir_pick() { return platform::user_data_folder() / kMakerFolder / "Velmor"; }

UnpackedPayload payload_extract(const PayloadDescriptor& payload, const Path& root,
                                int process_id) {
  const Path version_folder = root / fmt::format("{}-{}", kProgramVersion, payload.id);
  if (is_real_folder(version_folder) && !payload_folder_verify(version_folder, payload.files)) {
    return {.folder = version_folder, .lock = payload_lock(version_folder)};
  }

  const ZipEntries files = payload_open(payload);
  writing_to(root, [&] { platform::create_folders(root); });
  const auto sibling = [&](std::string_view kind) -> Path {
    return fmt::format("{}.{}{}", version_folder.string(), kind, process_id);
  };
  const Path staging = sibling("new-");
  folder_remove_if_present(staging);
  const ScopeExit remove_staging([&] { folder_remove_if_present(staging); });
  write_unpacked(staging / kMarkerName, payload.id);
  for (const auto& [name, content] : files) write_unpacked(staging / name, content);

  Path folder = version_folder;
  if (!swap_in(staging, version_folder, sibling("trash-"), payload)) {
    folder = sibling("");
    folder_remove_if_present(folder);
    writing_to(folder, [&] { platform::replace_file(staging, folder); });
  }
  return {.folder = folder, .unpacked_now = true, .lock = payload_lock(folder)};
}

std::optional<std::string> payload_folder_verify(const Path& folder,
                                                 const std::vector<PayloadFile>& files) {
  std::set<std::string> strays;
  for (const Path& path : files_below(folder)) {
    const Path relative = path.lexically_relative(folder);
    if (is_real_file(path) && is_stray(relative)) strays.insert(relative.generic_string());
  }
  for (const PayloadFile& file : files) {
    const auto content = attempt([&] { return read_file_bytes(folder / file.name); });
    if (!content) return file.name + " is missing";
    if (!file.matches(*content)) return file.name + " was changed";
    strays.erase(file.name);
  }
  if (!strays.empty()) return *strays.begin() + " does not belong";
  return std::nullopt;
}

void old_payloads_remove(const Path& folder, double now) {
  const Path root = folder.parent_path();
  if (root.filename() != "Velmor" || root.parent_path().filename() != kMakerFolder) return;
  attempt([&] {
    for (const Path& other : platform::list_folder(root)) {
      const bool is_payload = is_ascii_digits(other.filename().string().substr(0, 1));
      if (is_payload && other != folder && !is_pinned(other) && !may_be_unpacking(other, now)) {
        folder_remove_if_present(other);
      }
    }
  });
}

}  // namespace velmor::app
