// The threads on which requests are answered. A route may wait minutes for a sign-in, so the pool
// grows whenever work would otherwise have to queue.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <string>

#include "core/sync/guarded.h"
#include "core/sync/thread.h"
#include "platform/types.h"

namespace velmor::web {

class WorkerPool {
 public:
  WorkerPool(std::string name, size_t max_workers);
  ~WorkerPool();

  void submit(std::function<void()> job);
  // Waits for the jobs that have begun, and drops the others.
  void stop();

 private:
  struct State {
    std::deque<std::function<void()>> jobs;
    size_t workers = 0;
    size_t idle = 0;
    bool stopping = false;
  };

  // Empty once the pool is stopping.
  std::function<void()> next_job();
  void work();

  std::string name_;
  size_t max_workers_;
  Guarded<State> state_;
  std::condition_variable changed_;
  ThreadGroup threads_;
};

}  // namespace velmor::web
