// A flag that is raised once and wakes everyone who waits on it (see Clock::wait).
#pragma once

#include <condition_variable>
#include <mutex>

namespace velmor {

class StopSignal {
 public:
  void raise();
  bool raised() const;
  // Blocks until the flag is raised.
  void wait() const;

 private:
  friend class Clock;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool raised_ = false;
};

}  // namespace velmor
