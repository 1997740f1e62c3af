// Our own count of the careers that an account started with a borrowed parent, which the game
// limits per day. Each account has a file of their times (accounts::rental_tally_file_path).
#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>

#include "core/log/line_sink.h"
#include "core/time/clock.h"
#include "game/api/game_api.h"

namespace velmor::roster {

// The program has one; any thread may use it. A file that cannot be read counts as empty, which the
// log hears once.
class RentalTally {
 public:
  RentalTally(const Clock& clock, LineSink log) : clock_(clock), log_(std::move(log)) {}

  // The borrows of this game day. Throws for an entry that is no number.
  i64 count(const std::filesystem::path& path);
  // Likewise, with a warning and 0 in place of an error.
  i64 borrows_today(const std::filesystem::path& path);
  // Notes a borrow now. A failure goes to the log.
  void borrow_record(const std::filesystem::path& path);

 private:
  DynArray load_noting_failure(const std::filesystem::path& path);

  const Clock& clock_;
  LineSink log_;
  std::atomic<bool> warned_ = false;
  std::mutex write_mutex_;
};

// How many borrows the game allows a day; at least 1.
i64 server_rental_max(game::GameApi& api);

}  // namespace velmor::roster
