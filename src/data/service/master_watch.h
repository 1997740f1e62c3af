// Notices that the game has replaced master.mdb and has the game data rebuilt, without a restart.
#pragma once

#include <atomic>
#include <condition_variable>
#include <optional>

#include "core/sync/guarded.h"
#include "core/sync/thread.h"
#include "platform/files.h"

namespace velmor {
class Clock;
}

namespace velmor::data {

class GameDataService;

// Safe to use from any thread.
class MasterWatch {
 public:
  MasterWatch(GameDataService& service, Clock& clock);
  ~MasterWatch();

  // Takes master.mdb as it is now for the one that the game data comes from.
  void note_current();

  // Starts and ends the thread that checks once a minute. Stopping waits for a running rebuild.
  void start();
  void stop();
  // Has the thread check soon: the game said that its data has moved on.
  void nudge();

  // Checks on the calling thread, at most once a minute; true when the game data was reloaded.
  bool check_now();

  // How often a change has been reloaded.
  u64 generation() const { return generation_; }

 private:
  struct MdbStamp {
    Path path;
    platform::FileInfo info;
    bool operator==(const MdbStamp&) const = default;
  };
  struct Seen {
    std::optional<MdbStamp> stamp;
    std::optional<double> last_check;
  };
  struct Requests {
    bool nudged = false;
    bool stopping = false;
  };

  std::optional<MdbStamp> master_mdb_stamp() const;
  bool check_changed(double minimum_interval);
  // Answers the minimum interval of the next check, or nothing when the thread should end.
  std::optional<double> wait_for_next_check();

  GameDataService& service_;
  Clock& clock_;
  // Held for a whole check, and taken before the service's lock.
  Guarded<Seen> seen_;
  std::atomic<u64> generation_ = 0;
  Guarded<Requests> requests_;
  std::condition_variable requested_;
  Thread thread_;
};

}  // namespace velmor::data
