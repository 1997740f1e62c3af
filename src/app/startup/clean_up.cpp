#include "app/startup/clean_up.h"

#include "core/files/files.h"
#include "core/files/folder_walk.h"
#include "core/files/path_text.h"
#include "core/log/log.h"
#include "core/ranges.h"

namespace velmor::app {
namespace {

constexpr double kLogLifetimeSeconds = 3 * 86'400;

bool remove_quietly(const Path& file) {
  return attempt([&] { return platform::remove_file(file); }).value_or(false);
}

bool is_old_log(const Path& file, double now) {
  const auto info = attempt([&] { return platform::link_info(file); }).value_or(std::nullopt);
  return file.string().ends_with(".log") && info && info->kind == platform::FileKind::File &&
         info->modified() < now - kLogLifetimeSeconds;
}

bool lies_within(const Path& path, const Path& folder) {
  return !contains(real_path(path).lexically_relative(real_path(folder)), Path(".."));
}

}  // namespace

void stale_pages_remove(const Path& payload_folder, const Path& program_folder) {
  const Path shipped = payload_folder / "public";
  const Path served = program_folder / "public";
  if (!is_real_folder(shipped) || !is_real_folder(served)) return;

  size_t removed = 0;
  for (const Path& file : files_below(served)) {
    const bool is_page = is_real_file(file) && is_web_asset_path(file.string()) &&
                         !contains(file, Path("__pycache__"));
    if (is_page && !is_real_file(shipped / file.lexically_relative(served)) && remove_quietly(file))
      ++removed;
  }
  if (removed > 0) log_print("[+] Removed {} page(s) this version no longer ships.", removed);
}

void update_leftovers_tidy(const Path& program_file) {
  const Path swap = program_file.string() + ".swap";
  const Path previous = program_file.string() + ".old";
  if (!is_real_file(swap) || !is_real_file(program_file)) return;
  if (is_real_file(previous)) {
    remove_quietly(swap);
  } else if (!path_exists(previous)) {
    attempt([&] { platform::replace_file(swap, previous); });
  }
}

void old_logs_remove(const Path& logs_folder, double now) {
  if (!path_exists(logs_folder)) return;
  try {
    size_t removed = 0;
    for (const Path& file : platform::list_folder(logs_folder)) {
      if (is_old_log(file, now) && remove_quietly(file)) ++removed;
    }
    if (removed > 0) log_print("[*] Cleaned up {} old log files from logs directory.", removed);
  } catch (const OsError& error) {
    log_print("[-] Error cleaning up old logs: {}", error.message());
  }
}

void session_store_move(const Path& runtime_folder, const Path& former_folder,
                        const Path& runtime_root) {
  // The former place can be today's runtime root, whose log is open and which other profiles share.
  if (!is_real_folder(former_folder) || lies_within(runtime_root, former_folder) ||
      lies_within(runtime_folder, former_folder)) {
    return;
  }
  // A rename replaces an empty folder and refuses any other.
  if (!attempt([&] { platform::replace_file(former_folder, runtime_folder); })) return;
  log_print(
      "[+] Moved your saved Steam session from {} into {} (it used to be stored outside the Velmor "
      "folder).",
      former_folder.string(), runtime_folder.string());
}

}  // namespace velmor::app
