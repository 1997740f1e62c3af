#include "roster/veterans/lock_settling.h"

#include "accounts/state/account_files.h"
#include "core/log/log.h"
#include "game/client/live_api.h"

namespace velmor::roster {
namespace {

constexpr Logger kLog("veterans");

std::optional<VeteranLockReport> run_queue(const LockSettling& settling, i64 viewer_id,
                                           const Path& queue_path) {
  const auto held = settling.client.lock();
  // Another account may have been signed in while this waited for the client.
  if (settling.client.session_viewer_id_publish() != viewer_id) return std::nullopt;
  game::LiveAccountApi api(settling.client);
  return settling.queues.run(queue_path, api,
                             [](std::string_view line) { kLog.log(LogLevel::Info, line); });
}

}  // namespace

std::optional<VeteranLockReport> veteran_locks_settle(const LockSettling& settling,
                                                      std::string_view safe_point) {
  const i64 viewer_id = settling.client.published_viewer_id();
  if (viewer_id == 0) return std::nullopt;
  const Path path =
      accounts::veteran_lock_queue_file_path(settling.account_files_folder, viewer_id);
  if (lock_queue_read(path).empty()) return std::nullopt;

  auto report =
      attempt([&] { return run_queue(settling, viewer_id, path); }).value_or(std::nullopt);
  if (!report) return std::nullopt;
  if (!report->locked.empty()) settling.mark_locked(report->locked, true);
  if (!report->unlocked.empty()) settling.mark_locked(report->unlocked, false);
  if (const auto line = veteran_lock_summary(*report, safe_point)) settling.log(*line);
  return report;
}

}  // namespace velmor::roster
