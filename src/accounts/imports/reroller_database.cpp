#include "accounts/imports/reroller_database.h"

#include <fmt/core.h>

#include "core/error.h"
#include "core/files/files.h"
#include "core/scope_exit.h"
#include "core/text/encoding.h"
#include "core/time/clock.h"
#include "data/sqlite/database.h"
#include "platform/system.h"

namespace velmor::accounts {
namespace {

constexpr std::string_view kCopyFolderPrefix = "sd-fx-";
constexpr double kStaleCopySeconds = 120;
constexpr int kCopyAttempts = 4;
constexpr int kRemovalAttempts = 5;
constexpr double kRemovalPauseSeconds = 0.1;
// The log's header changes whenever the log starts over.
constexpr size_t kLogHeaderBytes = 32;

Path log_path_of(Path database) { return database += "-wal"; }

struct DbStamp {
  std::optional<platform::FileInfo> database;
  std::optional<std::string> log_header;

  bool operator==(const DbStamp&) const = default;
};

DbStamp db_stamp(const Path& database) {
  return {platform::file_info(database), attempt([&] {
            return platform::File(log_path_of(database), platform::File::Mode::Read)
                .read_at(0, kLogHeaderBytes);
          })};
}

// Those that a read left behind when the program was killed.
void stale_copies_remove(const Path& temporary_folder, double now) {
  for (const Path& entry : platform::list_folder(temporary_folder)) {
    if (!entry.filename().string().starts_with(kCopyFolderPrefix)) continue;
    attempt([&] {
      const auto info = platform::link_info(entry);
      if (info && info->kind == platform::FileKind::Folder &&
          now - info->modified() >= kStaleCopySeconds) {
        platform::remove_tree(entry);
      }
    });
  }
}

void temp_dir_remove(const Path& folder, Clock& clock) {
  for (int round = 0; round < kRemovalAttempts; ++round) {
    if (attempt([&] { platform::remove_tree(folder); }) || !path_exists(folder)) return;
    clock.sleep(kRemovalPauseSeconds);
  }
}

// The files may hold passwords in the clear, and the temporary folder is everybody's.
void copy_owner_only(const Path& from, const Path& to) {
  platform::File(to, platform::File::Mode::ReplaceOwnerOnly).write_all(read_file_bytes(from));
}

// The log holds the newest accounts, so a copy without it is no copy; but it may vanish at any
// moment, once the reroller has folded it into the database.
void consistent_copy_make(const Path& database, const Path& copy) {
  const Path log = log_path_of(database);
  for (int round = 0; round < kCopyAttempts; ++round) {
    const DbStamp before = db_stamp(database);
    copy_owner_only(database, copy);
    platform::remove_file(log_path_of(copy));
    try {
      if (is_plain_file(log)) copy_owner_only(log, log_path_of(copy));
    } catch (const OsError& error) {
      if (!error.not_found()) throw;
      continue;
    }
    if (db_stamp(database) == before) return;
  }
  throw runtime_error(
      "Solvane kept changing its database while it was read - try again in a moment");
}

}  // namespace

std::vector<RerollerAccount> reroller_db_open(const Path& database,
                                              const game::SecretSealer& sealer,
                                              const Path& temporary_folder, Clock& clock) {
  attempt([&] { stale_copies_remove(temporary_folder, clock.now()); });
  const Path folder =
      temporary_folder / fmt::format("{}{}-{}", kCopyFolderPrefix, platform::process_id(),
                                     hex_encode(platform::random_bytes(16)));
  const ScopeExit remove_copy([&] { temp_dir_remove(folder, clock); });
  const Path copy = folder / kRerollerDatabaseName;
  try {
    platform::create_folders(folder);
    consistent_copy_make(database, copy);
  } catch (const Error& error) {
    throw RerollerReadError("couldn't copy Solvane's database to read it: " + error.message());
  }
  try {
    return reroller_accounts_read(data::Database(copy, data::Database::Mode::ReadWrite), sealer);
  } catch (const RerollerReadError&) {
    throw;
  } catch (const Error& error) {
    throw RerollerReadError("Solvane's database couldn't be read: " + error.message());
  }
}

bool is_plain_file(const Path& path) {
  const auto info = attempt([&] { return platform::link_info(path); }).value_or(std::nullopt);
  return info && info->kind == platform::FileKind::File;
}

}  // namespace velmor::accounts
