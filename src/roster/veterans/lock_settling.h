// Sending the queued veteran locks at a safe point, such as the end of a career.
#pragma once

#include "game/client/game_client.h"
#include "roster/veterans/lock_queue.h"

namespace velmor::roster {

struct LockSettling {
  VeteranLockQueues& queues;
  game::GameClient& client;
  std::filesystem::path account_files_folder;
  // Copies a change into the cached roster (parents_lock_flags_set). The client is free by then.
  std::function<void(const std::vector<i64>& ids, bool locked)> mark_locked;
  LineSink log;
};

// Does nothing, and reports nothing, without a session or a waiting request. It never fails.
// `safe_point` follows the word "after" in the log.
std::optional<VeteranLockReport> veteran_locks_settle(const LockSettling& settling,
                                                      std::string_view safe_point);

}  // namespace velmor::roster
