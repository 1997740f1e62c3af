/*
 * Runs the build of the data folder and swaps the result in as a new snapshot. Builds and reloads
 * hold master_data_lock_ from start to swap, while readers take the current snapshot from the
 * holder without waiting for it. Start-up publishes whatever the folder holds even after a failed
 * build; later builds publish only on success, so a failure leaves the old snapshot in use.
 */
#include "data/service/game_data_service.h"

#include <utility>

#include "core/error.h"
#include "core/log/log.h"
#include "data/discovery/master_mdb_search.h"
#include "data/generate/generation.h"

namespace velmor::data {
namespace {

constexpr Logger kLog("master_watch");

void console_line(std::string_view line) { log_print(line); }

void master_watch_debug_log(std::string_view line) { kLog.debug("{}", line); }

// Runs a build and answers why it failed.
std::optional<std::string> failure_of(const std::function<DataBuildResult()>& build) {
  // A build fails either through its result or by throwing an Error; both end as text here, and
  // nothing means success.
  try {
    const DataBuildResult result = build();
    if (result.succeeded()) return std::nullopt;
    return generation_failure_text(result);
  } catch (const Error& error) {
    return error.message();
  }
}

bool generate_at_start(const Path& base, const DynObject& status) {
  const std::string& path = status["master_mdb_path"].text();
  if (!status["exists"].truthy()) {
    log_print("master.mdb not found at {}; choose it on the Setup page", path);
    return false;
  }
  const auto failure = failure_of([&] { return master_data_generate(base, status); });
  log_print(failure ? "Game data not generated: " + *failure : "Game data generated from " + path);
  return !failure;
}

}  // namespace

GameDataService::GameDataService(Path base, InstallContext context, Clock& clock)
    : base_(std::move(base)), context_(std::move(context)), clock_(clock), watch_(*this, clock) {}

Path GameDataService::master_mdb_path() const {
  return master_mdb_path_resolve(base_, context_, probes_);
}

DynObject GameDataService::status() const { return master_mdb_status(master_mdb_path(), clock_); }

// The watch's lock is taken and released before master_data_lock_. Holding them the other way
// round could deadlock with a check, which takes its own lock first.
void GameDataService::load() {
  // Before the build, so that a file replaced during it counts as a change.
  watch_.note_current();
  const std::scoped_lock lock(master_data_lock_);
  const DynObject found = status();
  // The build is an argument, so it finishes before publish reads the files.
  publish(found, generate_at_start(base_, found), console_line);
}

DataBuildResult GameDataService::generate() {
  const std::scoped_lock lock(master_data_lock_);
  return generate_and_publish(console_line);
}

DynObject GameDataService::status_after_generation() {
  DynObject reply = status();
  if (!reply["exists"].truthy()) return reply;
  DataBuildResult result;
  // generate() takes the lock itself, and the mutex is not recursive, so this method must not hold
  // it. The result is also kept outside the lambda because "reloaded" is read from it below.
  if (const auto failure = failure_of([&] { return result = generate(); })) {
    reply.set("generation_error", *failure);
  } else {
    reply.set("generated", DynArray{});
    reply.set("reloaded", result.status["reloaded"]);
  }
  return reply;
}

DynObject GameDataService::reload() {
  const std::scoped_lock lock(master_data_lock_);
  return publish(status(), /*generated=*/false, console_line);
}

bool GameDataService::master_data_rebuild() {
  const std::scoped_lock lock(master_data_lock_);
  const auto failure = failure_of([&] { return generate_and_publish(master_watch_debug_log); });
  if (failure) kLog.warn("B323: regenerating the game data failed: {}", *failure);
  return !failure;
}

// The lock is let go at once, so the answer may be out of date when it arrives. A thread that
// holds the lock must not ask.
bool GameDataService::busy() {
  return !std::unique_lock(master_data_lock_, std::try_to_lock).owns_lock();
}

DynObject GameDataService::publish(DynObject master_status, bool generated, const LineSink& say) {
  GameDataSnapshot snapshot = game_data_files_load(base_, say);
  snapshot.master_status = std::move(master_status);
  snapshot.generated = generated;
  // Counted before the snapshot is moved away.
  DynObject counts{{"charas", snapshot.chara_list.size()},
                   {"supports", snapshot.support_list.size()}};
  holder_.replace(std::move(snapshot));
  return counts;
}

DataBuildResult GameDataService::generate_and_publish(const LineSink& say) {
  // Taken once, so that the build and the snapshot's master_status refer to the same status.
  const DynObject found = status();
  DataBuildResult result = master_data_generate(base_, found);
  if (result.succeeded()) result.status.set("reloaded", publish(found, /*generated=*/true, say));
  return result;
}

}  // namespace velmor::data
