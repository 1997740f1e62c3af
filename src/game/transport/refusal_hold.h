// The hold on all game requests after the game's network refused this PC (HTTP 403). It lives in a
// file, so that it outlasts a restart and binds every profile of the user.
#pragma once

#include <optional>
#include <string_view>

#include "core/sync/guarded.h"
#include "core/time/clock.h"
#include "platform/files.h"

namespace velmor::game {

struct StrikeRecord {
  double until = 0;
  i64 strikes = 0;  // Refusals in a row.
};

class RefusalHold {
 public:
  RefusalHold(Path file, Clock& clock) : file_(std::move(file)), clock_(clock) {}

  // The seconds for which requests are still held.
  double refusal_hold_left() const;
  // Throws EdgeBlocked while they are.
  void refuse_while_held(std::string_view path) const;

  void note_refused();
  void note_answered();

 private:
  StrikeRecord current() const;

  Path file_;
  Clock& clock_;
  Guarded<StrikeRecord> unsaved_;  // Stands in while the file cannot be written.
};

// Where the hold is kept. `user_folder` is the program's folder for all profiles of this user.
Path edge_block_path(const std::optional<Path>& data_folder_override, const Path& user_folder);

}  // namespace velmor::game
