/*
 * Runs queued jobs on threads that are started on demand: submit() queues a job and may add a
 * thread, and each thread loops in work() until stop() makes next_job() return an empty function.
 */
#include "web/http/worker_pool.h"

#include "core/error.h"

namespace velmor::web {

WorkerPool::WorkerPool(std::string name, size_t max_workers)
    : name_(std::move(name)), max_workers_(max_workers) {}

WorkerPool::~WorkerPool() { stop(); }

void WorkerPool::submit(std::function<void()> job) {
  state_.with([&](State& state) {
    if (state.stopping) return;
    // With two jobs queued and one thread idle, another is started while max_workers_ allows.
    state.jobs.push_back(std::move(job));
    // When the system has no thread to spare, the job waits for one of those there are.
    if (state.jobs.size() > state.idle && state.workers < max_workers_ &&
        attempt([&] { threads_.start(name_, [this] { work(); }); })) {
      ++state.workers;
    }
  });
  changed_.notify_one();
}

void WorkerPool::stop() {
  state_.with([](State& state) {
    state.stopping = true;
    state.jobs.clear();
  });
  changed_.notify_all();
  // Joined outside the lock, which a waking worker needs to see stopping.
  threads_.join_all();
}

std::function<void()> WorkerPool::next_job() {
  auto state = state_.lock();
  ++state->idle;
  changed_.wait(state.held(), [&] { return state->stopping || !state->jobs.empty(); });
  --state->idle;
  if (state->stopping) return {};

  auto job = std::move(state->jobs.front());
  state->jobs.pop_front();
  return job;
}

void WorkerPool::work() {
  while (const auto job = next_job()) job();
}

}  // namespace velmor::web
