/*
 * Keeps lock and unlock requests in a JSON file until they can be sent, one wish per veteran id.
 * record and forget change the file under files_mutex_, while run works from a copy, sends each
 * direction through run_direction and gathers what is settled. drop_settled then reads the file
 * afresh and removes just those entries, so the mutex is free while requests are under way. What
 * is not confirmed stays in the file for a later run.
 */
#include "roster/veterans/lock_queue.h"

#include "core/files/read_for_rewrite.h"
#include "core/ranges.h"
#include "core/scope_exit.h"
#include "roster/veterans/lock_run.h"

namespace velmor::roster {
namespace {

constexpr int kFileVersion = 1;

// Throws for a file that exists and cannot be used.
LockQueue lock_queue_load(const Path& path) {
  const auto document = read_json_file(path);
  if (!document) return {};
  const DynValue& pending = (*document)["pending"];
  if (!pending.is_array()) throw value_error("it holds no list of requests");
  LockQueue queue;
  for (const DynValue& entry : pending.items()) {
    const i64 id = entry["id"].as_int().value_or(0);
    const auto lock = entry["lock"].as_bool();
    // Entries without a positive id or a clear direction are skipped. If an id appears twice, the
    // later entry wins.
    if (id > 0 && lock) queue[id] = *lock;
  }
  return queue;
}

void lock_queue_write(const Path& path, const LockQueue& queue) {
  // An empty queue is stored as no file, which lock_queue_load reads back as empty.
  if (queue.empty()) {
    platform::remove_file(path);
    return;
  }
  DynArray pending;
  for (const auto& [id, lock] : queue) pending.push_back(DynObject{{"id", id}, {"lock", lock}});
  write_json_file(path, DynObject{{"version", kFileVersion}, {"pending", std::move(pending)}});
}

std::vector<i64> ids_asking(const LockQueue& queue, bool lock) {
  std::vector<i64> ids;
  for (const auto& [id, wanted] : queue) {
    if (wanted == lock) ids.push_back(id);
  }
  return ids;
}

// Sends the requests of one direction, and adds those that need no second try to `settled`.
void run_direction(game::GameApi& api, const std::vector<i64>& ids, bool lock,
                   VeteranLockReport& report, LockQueue& settled, const LineSink& log) {
  if (ids.empty()) return;
  const LockRun run = veteran_lock_run(api, DynArray(ids.begin(), ids.end()), lock, 0, log);
  // The report is shared by both directions, so the size before this one shows whether it added
  // waiting veterans of its own.
  const size_t waiting_before = report.waiting.size();
  for (const i64 id : ids) {
    if (contains(run.changed, id) || contains(run.already, id)) {
      (lock ? report.locked : report.unlocked).push_back(id);
    } else if (contains(run.missing, id)) {
      report.gone.push_back(id);
    } else {
      // Whatever the run does not list as changed, already done or missing is unconfirmed. It
      // skips the line that settles it and so stays queued.
      report.waiting.push_back(id);
      continue;
    }
    // A missing veteran is settled too, or its request would stay in the queue for good.
    settled[id] = lock;
  }
  if (report.waiting.size() == waiting_before) return;
  const std::string_view verb = lock ? "lock" : "unlock";
  const std::string_view detail = str_trim(run.reply["detail"].text());
  // The note reads "lock not confirmed" without a detail, and otherwise the verb with the detail
  // after it.
  report.waiting_notes.push_back(detail.empty() ? fmt::format("{} not confirmed", verb)
                                                : fmt::format("{}: {}", verb, detail));
}

}  // namespace

LockQueue lock_queue_read(const Path& path) {
  return attempt([&] { return lock_queue_load(path); }).value_or(LockQueue{});
}

VeteranIds lock_queue_pending_locks(const Path& path) {
  try {
    // Only waiting locks are named; a waiting unlock gives no protection.
    const std::vector<i64> ids = ids_asking(lock_queue_load(path), true);
    return {ids.begin(), ids.end()};
  } catch (const Error& error) {
    // The error keeps its kind and gains the path, so a caller can still tell kinds apart.
    throw Error(error.kind(),
                fmt::format("the lock queue could not be read ({}), so no veteran is deleted. Fix "
                            "or delete {}",
                            error.message(), path.string()));
  }
}

size_t VeteranLockQueues::record(const Path& path, const VeteranIds& ids, bool lock) {
  const std::lock_guard held(files_mutex_);
  LockQueue queue = read_for_rewrite(path, clock_.now(), lock_queue_load);
  for (const i64 id : ids) {
    if (id > 0) queue[id] = lock;
  }
  lock_queue_write(path, queue);
  return queue.size();
}

void VeteranLockQueues::forget(const Path& path, const VeteranIds& ids) {
  const std::lock_guard held(files_mutex_);
  LockQueue queue = lock_queue_load(path);
  // The file is written only if an id was really in it.
  if (std::erase_if(queue, [&](const auto& entry) { return ids.contains(entry.first); }) > 0) {
    lock_queue_write(path, queue);
  }
}

// The file is read again: a request that came in during the run must survive it.
void VeteranLockQueues::drop_settled(const Path& path, const LockQueue& settled) {
  const std::lock_guard held(files_mutex_);
  LockQueue queue = lock_queue_load(path);
  // An entry must match in both id and direction. If 7 was locked and an unlock for 7 came in
  // meanwhile, the file holds 7 with false, which differs from the settled 7 with true and stays.
  std::erase_if(queue, [&](const auto& entry) { return contains(settled, entry); });
  lock_queue_write(path, queue);
}

std::optional<VeteranLockReport> VeteranLockQueues::run(const Path& path, game::GameApi& api,
                                                        const LineSink& log) {
  // Claims the file in one step, so two threads cannot both start. The guard lasts for this
  // statement only and does not block runs of other files.
  if (!running_.lock()->insert(path).second) return std::nullopt;
  // Gives the claim back on every way out, exceptions included; otherwise later runs of this file
  // would be turned away.
  const ScopeExit finished([&] { running_.lock()->erase(path); });

  // An unreadable file counts as empty here: nothing is sent and the file is left alone.
  const LockQueue queue = lock_queue_read(path);
  VeteranLockReport report;
  LockQueue settled;
  for (const bool lock : {true, false}) {
    run_direction(api, ids_asking(queue, lock), lock, report, settled, log);
  }
  // The requests are already answered by now, so a failed save is logged and the report still goes
  // back.
  try {
    if (!settled.empty()) drop_settled(path, settled);
  } catch (const Error& error) {
    log(
        fmt::format("[VETERAN-LOCK] the lock queue could not be saved ({}) - a settled entry may "
                    "be tried once more",
                    error.message()));
  }
  return report;
}

}  // namespace velmor::roster
