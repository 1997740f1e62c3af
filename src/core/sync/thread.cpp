#include "core/sync/thread.h"

#include <atomic>
#include <thread>

#include "core/error.h"
#include "core/log/log.h"
#include "platform/system.h"

namespace velmor {
namespace {

constexpr Logger kLog("threads");

thread_local std::string this_thread_name = "main";

bool run_reporting_failure(const std::function<void()>& body) {
  try {
    body();
    return true;
  } catch (const Error& error) {
    kLog.error("thread '{}' failed: {}", this_thread_name, error.display());
  } catch (const std::exception& bug) {
    kLog.error("thread '{}' crashed: {}", this_thread_name, bug.what());
  }
  return false;
}

}  // namespace

struct Thread::State {
  std::thread thread;
  std::atomic<bool> running = true;
  bool ended_well = true;  // Read only after the join.
};

Thread::Thread() noexcept = default;

Thread::Thread(std::string name, std::function<void()> body) : state_(std::make_shared<State>()) {
  try {
    state_->thread = std::thread([state = state_, name = std::move(name), body = std::move(body)] {
      this_thread_name = name;
      platform::set_thread_name(name);
      state->ended_well = run_reporting_failure(body);
      state->running = false;
    });
  } catch (const std::system_error& failure) {
    throw OsError(failure.code().value());
  }
}

Thread::Thread(Thread&& other) noexcept = default;

Thread& Thread::operator=(Thread&& other) noexcept {
  join();
  state_ = std::move(other.state_);
  return *this;
}

Thread::~Thread() { join(); }

void Thread::detach() {
  if (state_ && state_->thread.joinable()) state_->thread.detach();
}

bool Thread::running() const { return state_ && state_->running; }

bool Thread::join() {
  if (!state_) return true;
  if (state_->thread.joinable()) state_->thread.join();
  return state_->ended_well;
}

ThreadGroup::~ThreadGroup() { join_all(); }

void ThreadGroup::start(std::string name, std::function<void()> body) {
  const std::lock_guard lock(mutex_);
  std::erase_if(threads_, [&](Thread& thread) {
    if (thread.running()) return false;
    all_ended_well_ &= thread.join();
    return true;
  });
  threads_.emplace_back(std::move(name), std::move(body));
}

bool ThreadGroup::join_all() {
  // A thread that is being joined may start another, so the lock is not held meanwhile.
  std::unique_lock lock(mutex_);
  while (!threads_.empty()) {
    Thread thread = std::move(threads_.back());
    threads_.pop_back();
    lock.unlock();
    const bool ended_well = thread.join();
    lock.lock();
    all_ended_well_ &= ended_well;
  }
  return all_ended_well_;
}

const std::string& current_thread_name() { return this_thread_name; }

}  // namespace velmor
