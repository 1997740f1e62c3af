// What came of sending the queued veteran locks.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace velmor::roster {

// The lists hold trained_chara_ids.
struct VeteranLockReport {
  std::vector<i64> locked;
  std::vector<i64> unlocked;
  std::vector<i64> gone;  // no longer on the account
  std::vector<i64> waiting;
  std::vector<std::string> waiting_notes;
};

// The line for the log; nothing when nothing was queued. `safe_point` follows the word "after", as
// in "a finished career".
std::optional<std::string> veteran_lock_summary(const VeteranLockReport& report,
                                                std::string_view safe_point);

}  // namespace velmor::roster
