// The fans that each profile has gained during the current game day.
#pragma once

#include <mutex>
#include <optional>
#include <string_view>

#include "core/value/dyn_value.h"
#include "platform/files.h"

namespace velmor::services {

// Safe to use from any thread.
class DailyFansTracker {
 public:
  explicit DailyFansTracker(const Path& runtime_folder);

  // Answers the profile's new total for the day; nothing after a failure, which it logs.
  std::optional<i64> daily_fans_add(const DynValue& fans, std::string_view game_day,
                                    std::string_view profile);

 private:
  DynValue tally_of(std::string_view game_day) const;

  Path path_;
  std::mutex mutex_;
};

}  // namespace velmor::services
