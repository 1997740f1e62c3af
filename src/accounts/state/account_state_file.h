// One JSON object per saved account: what the program remembers of it between visits. Its members
// belong to whoever writes them (see account_profile.h for those of the snapshot).
#pragma once

#include <functional>
#include <mutex>
#include <optional>

#include "core/value/dyn_value.h"
#include "platform/files.h"

namespace velmor {
class Clock;
}

namespace velmor::accounts {

// Safe to use from any thread. The writing operations throw Error with the file as it was.
class AccountStateFile {
 public:
  AccountStateFile(Path data_folder, Clock& clock)
      : data_folder_(std::move(data_folder)), clock_(clock) {}

  // Throws for a slug that could name any other file.
  Path account_state_path(std::string_view slug) const;

  // The object; null for a refused slug and for a file that is missing or cannot be used.
  DynValue account_state_read(std::string_view slug) const;
  bool account_state_exists(std::string_view slug) const;

  void account_state_write(std::string_view slug, const DynValue& state);
  // Reads, changes and writes under the lock of all state files, and answers what was stored. The
  // change gets an object; it must be quick, and must not write a state file itself.
  DynValue account_state_update(std::string_view slug,
                                const std::function<void(DynValue& state)>& change);

 private:
  const Path data_folder_;
  Clock& clock_;
  std::mutex writing_;
};

}  // namespace velmor::accounts
