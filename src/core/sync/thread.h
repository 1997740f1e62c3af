// Threads with a name and an owner that joins them.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace velmor {

// Joins on destruction and on assignment. An exception that leaves the body is logged and ends only
// that thread.
class Thread {
 public:
  Thread() noexcept;
  // Throws Error when the thread cannot start.
  Thread(std::string name, std::function<void()> body);
  Thread(Thread&& other) noexcept;
  Thread& operator=(Thread&& other) noexcept;
  ~Thread();

  // Started, and its body has not returned yet.
  bool running() const;
  // False when the body ended with an exception.
  bool join();
  // Lets the thread run on with no owner, to the end of the process: for one whose end must not
  // hold up the program's.
  void detach();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// The owner of threads that are started as the need arises. Safe to use from any thread.
class ThreadGroup {
 public:
  ~ThreadGroup();

  // Also reaps the threads that have ended.
  void start(std::string name, std::function<void()> body);
  // False when any thread of the group ended with an exception.
  bool join_all();

 private:
  std::mutex mutex_;
  std::vector<Thread> threads_;
  bool all_ended_well_ = true;
};

// The name given to Thread; "main" for any other thread.
const std::string& current_thread_name();

}  // namespace velmor
