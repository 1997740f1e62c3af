#include "services/update/folder_update.h"

#include <fmt/core.h>

#include <cerrno>
#include <string>

#include "core/error.h"
#include "core/files/files.h"
#include "core/ranges.h"

namespace velmor::services {
namespace {

// A source checkout's own folders, the runtime folder and the Steam sign-in's modules.
constexpr std::string_view kSkipNames[] = {".git", "venv", ".venv", "rir_eziriri", "node_modules"};
// Kept when the program folder has them already, at the top level only.
constexpr std::string_view kKeptFiles[] = {"config.json", "settings.json"};

// An entry that is no plain file (a link, or one that cannot be examined), which the backup leaves
// out by design, as against a copy that the disk refused.
class NotAFile final : public Error {
 public:
  explicit NotAFile(std::string message) : Error("OSError", std::move(message)) {}
};

Error os_failure(const OsError& error, const Path& path) {
  return Error("OSError", OsError(error.code(), path.string()).errno_text());
}

// A folder that is not a link; an entry that cannot be examined counts as a file.
bool is_real_folder(const Path& entry) {
  const auto info = attempt([&] { return platform::link_info(entry); });
  return info && *info && (*info)->kind == platform::FileKind::Folder;
}

std::vector<Path> listed(const Path& folder) {
  try {
    return platform::list_folder(folder);
  } catch (const OsError& error) {
    throw os_failure(error, folder);
  }
}

void folder_create(const Path& folder) {
  try {
    platform::create_folders(folder);
  } catch (const OsError& error) {
    throw os_failure(error, folder);
  }
}

// The durable write, so that a running program's file is replaced rather than written into.
void file_copy_checked(const Path& source, const Path& target) {
  const auto info = attempt([&] { return platform::link_info(source); });
  if (!info || !*info || (*info)->kind == platform::FileKind::Folder ||
      (*info)->kind == platform::FileKind::Link) {
    throw NotAFile(OsError(ENOENT, source.string()).errno_text());
  }
  try {
    write_file_atomic(target, read_file_bytes(source));
    if (platform::is_executable(source)) platform::make_executable(target);
  } catch (const OsError& error) {
    throw os_failure(error, target);
  }
}

// The whole tree but the backup folder itself, which may lie inside what is copied.
void folder_copy_all(const Path& source, const Path& target, const Path& backup) {
  folder_create(target);
  for (const Path& entry : listed(source)) {
    if (entry == backup) continue;
    if (is_real_folder(entry)) {
      folder_copy_all(entry, target / entry.filename(), backup);
    } else {
      file_copy_checked(entry, target / entry.filename());
    }
  }
}

// The user's presets: nothing below "data/presets" is created or written.
bool is_protected(const Path& relative) {
  static const Path presets = Path("data") / "presets";
  auto part = relative.begin();
  for (const Path& wanted : presets) {
    if (part == relative.end() || *part != wanted) return false;
    ++part;
  }
  return true;
}

std::vector<Path> entries_or_none(const Path& folder) {
  return attempt([&] { return platform::list_folder(folder); }).value_or(std::vector<Path>{});
}

u64 folder_apply(const Path& source, const Path& relative, const Path& program) {
  if (is_protected(relative)) return 0;
  const std::vector<Path> entries = entries_or_none(source);
  folder_create(program / relative);
  u64 written = 0;
  for (const Path& entry : entries) {
    if (is_real_folder(entry) || is_protected(relative / entry.filename())) continue;
    file_copy_checked(entry, program / relative / entry.filename());
    ++written;
  }
  for (const Path& entry : entries) {
    if (!is_real_folder(entry) || update_skip_name(entry.filename().string())) continue;
    written += folder_apply(entry, relative / entry.filename(), program);
  }
  return written;
}

bool kept_when_present(const Path& entry, const Path& program) {
  const std::string name = entry.filename().string();
  if (!contains(kKeptFiles, name) || is_real_folder(entry)) return false;
  const auto present = attempt([&] { return platform::file_info(program / name); });
  return present && *present;
}

}  // namespace

bool update_skip_name(std::string_view name) { return contains(kSkipNames, name); }

std::optional<Path> extracted_root_find(const Path& folder) {
  for (const Path& entry : listed(folder)) {
    if (is_real_folder(entry)) return entry;
  }
  return std::nullopt;
}

void program_backup(const Path& program, const Path& backup,
                    const std::function<void(std::string_view)>& log) {
  for (const Path& entry : listed(program)) {
    const std::string name = entry.filename().string();
    if (update_skip_name(name) || entry == backup) continue;
    try {
      if (is_real_folder(entry)) {
        folder_copy_all(entry, backup / name, backup);
      } else {
        file_copy_checked(entry, backup / name);
      }
    } catch (const NotAFile& error) {
      log("update backup skip " + name + ": " + error.message());
    } catch (const Error& error) {
      // Writing over a file whose copy failed would leave no way back to it.
      log("update backup skip " + name + ": " + error.message());
      throw Error("OSError", fmt::format("the backup of {} failed ({}), so nothing was updated",
                                         name, error.message()));
    }
  }
}

u64 release_files_copy(const Path& root, const Path& program) {
  u64 written = 0;
  for (const Path& entry : listed(root)) {
    const std::string name = entry.filename().string();
    if (update_skip_name(name) || kept_when_present(entry, program)) continue;
    if (is_real_folder(entry)) {
      written += folder_apply(entry, Path(name), program);
    } else {
      file_copy_checked(entry, program / name);
      ++written;
    }
  }
  return written;
}

}  // namespace velmor::services
