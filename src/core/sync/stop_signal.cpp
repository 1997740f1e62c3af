#include "core/sync/stop_signal.h"

namespace velmor {

void StopSignal::raise() {
  const std::lock_guard lock(mutex_);
  raised_ = true;
  changed_.notify_all();
}

bool StopSignal::raised() const {
  const std::lock_guard lock(mutex_);
  return raised_;
}

void StopSignal::wait() const {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return raised_; });
}

}  // namespace velmor
