/*
 * Compares the path and file information of master.mdb with those last seen and asks the service
 * for a rebuild when they differ. A background thread does so after each wait, and check_now takes
 * the same path on the caller's thread. The lock on the seen state lets one check run at a time.
 */
#include "data/service/master_watch.h"

#include <utility>

#include "core/log/log.h"
#include "core/time/clock.h"
#include "data/discovery/master_mdb_search.h"
#include "data/service/game_data_service.h"

namespace velmor::data {
namespace {

constexpr Logger kLog("master_watch");

constexpr double kCheckInterval = 60;
// With the last check at 100 s, a nudge at 120 s gets its check, since 20 is at least 15; an
// ordinary one would wait until 160 s.
constexpr double kNudgedCheckInterval = 15;

}  // namespace

MasterWatch::MasterWatch(GameDataService& service, Clock& clock)
    : service_(service), clock_(clock) {}

// The thread works on this object's members, so it must end before they do.
MasterWatch::~MasterWatch() { stop(); }

void MasterWatch::note_current() { seen_.lock()->stamp = master_mdb_stamp(); }

void MasterWatch::start() {
  thread_ = Thread("velmor-mdb-watch", [this] {
    while (const auto interval = wait_for_next_check()) check_changed(*interval);
  });
}

void MasterWatch::stop() {
  // Set under the lock that the waiting thread tests it with, so the wake-up cannot be missed.
  requests_.lock()->stopping = true;
  requested_.notify_all();
  thread_.join();
}

void MasterWatch::nudge() {
  requests_.lock()->nudged = true;
  requested_.notify_all();
}

bool MasterWatch::check_now() { return check_changed(kCheckInterval); }

std::optional<double> MasterWatch::wait_for_next_check() {
  auto requests = requests_.lock();
  clock_.wait_until(requested_, requests.held(), kCheckInterval,
                    [&] { return requests->nudged || requests->stopping; });
  if (requests->stopping) return std::nullopt;
  // Clearing the flag makes one nudge, or several before the thread wakes, count for one check.
  return std::exchange(requests->nudged, false) ? kNudgedCheckInterval : kCheckInterval;
}

std::optional<MasterWatch::MdbStamp> MasterWatch::master_mdb_stamp() const {
  const Path path = service_.master_mdb_path();
  const auto info = path_probe(path).info;
  if (!info || info->kind != platform::FileKind::File) return std::nullopt;
  return MdbStamp{path, *info};
}

bool MasterWatch::check_changed(double minimum_interval) {
  const auto seen = seen_.lock();
  const double now = clock_.monotonic();
  // The first check has no predecessor and is never held back.
  if (seen->last_check && now - *seen->last_check < minimum_interval) return false;
  seen->last_check = now;

  // A file that is gone keeps its stamp, so that coming back unchanged is no change. While another
  // build runs the stamp is kept too, and a later check sees the change again.
  const auto stamp = master_mdb_stamp();
  if (!stamp || stamp == seen->stamp || service_.busy()) return false;
  // Stored before the rebuild, so a file replaced meanwhile still differs at the next check. A
  // failed rebuild is not repeated for the same file.
  seen->stamp = stamp;

  if (!service_.master_data_rebuild()) {
    log_print(
        "[!] master.mdb changed, but regenerating Velmor's game data from it failed - the tables "
        "from the last start stay in use (Setup - Game data regenerates it by hand).");
    return false;
  }
  log_print(
      "[+] The game's data changed (master.mdb was updated) - Velmor regenerated its game data "
      "and reloaded it without a restart.");
  kLog.info("B323: master.mdb changed - derived game data regenerated and reloaded (generation {})",
            ++generation_);
  return true;
}

}  // namespace velmor::data
