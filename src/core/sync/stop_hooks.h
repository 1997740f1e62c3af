// How workers that wait on flags of their own learn that the program is stopping.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "core/sync/guarded.h"

namespace velmor {

// Safe to use from any thread.
class StopHooks {
 public:
  void add(std::function<void()> hook) { hooks_.lock()->push_back(std::move(hook)); }

  // Calls the hooks in the order in which they were added. A hook may add another, which this run
  // does not call.
  void run() const {
    for (const auto& hook : hooks_.copy()) hook();
  }

 private:
  Guarded<std::vector<std::function<void()>>> hooks_;
};

}  // namespace velmor
