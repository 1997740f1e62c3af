// Lock and unlock requests that wait, in one file per account, for the game client to be free.
#pragma once

#include <filesystem>
#include <mutex>

#include "core/log/line_sink.h"
#include "core/sync/guarded.h"
#include "core/time/clock.h"
#include "game/api/game_api.h"
#include "roster/veterans/lock_report.h"
#include "roster/veterans/veteran_fields.h"

namespace velmor::roster {

// Veteran id -> whether it is to be locked.
using LockQueue = std::map<i64, bool>;

// For showing: a file that cannot be read is an empty queue.
LockQueue lock_queue_read(const std::filesystem::path& path);
// For deleting: the veterans waiting to be locked. A missing file names none; one that cannot be
// read throws, since it may name any.
VeteranIds lock_queue_pending_locks(const std::filesystem::path& path);

// Makes every change to the queue files. The program has one; any thread may use it.
class VeteranLockQueues {
 public:
  explicit VeteranLockQueues(const Clock& clock) : clock_(clock) {}

  // The last request for an id wins. A damaged file is set aside first; an unreadable one throws.
  // Answers how many veterans are waiting now.
  size_t record(const std::filesystem::path& path, const VeteranIds& ids, bool lock);
  // After veterans were locked or unlocked directly, so that no older request undoes it.
  void forget(const std::filesystem::path& path, const VeteranIds& ids);

  // Sends the locks, then the unlocks, and drops what is settled. Nothing when a run of this file
  // is under way. The caller holds the game client throughout.
  std::optional<VeteranLockReport> run(const std::filesystem::path& path, game::GameApi& api,
                                       const LineSink& log);

 private:
  void drop_settled(const std::filesystem::path& path, const LockQueue& settled);

  const Clock& clock_;
  std::mutex files_mutex_;  // Held from a read to its write, never during a request.
  Guarded<std::set<std::filesystem::path>> running_;
};

}  // namespace velmor::roster
