// Data together with the lock that guards it.
#pragma once

#include <mutex>
#include <utility>

namespace velmor {

//   counter.lock()->total += 1;            // held for the statement
//   auto state = state_.lock();            // held for the scope
//   auto name = state_.with([](const State& s) { return s.name; });
template <class T>
class Guarded {
 public:
  template <class U>
  class Access {
   public:
    Access(std::mutex& mutex, U& value) : lock_(mutex), value_(&value) {}
    U& operator*() const { return *value_; }
    U* operator->() const { return value_; }
    // For waiting on a condition variable.
    std::unique_lock<std::mutex>& held() { return lock_; }

   private:
    std::unique_lock<std::mutex> lock_;
    U* value_;
  };

  Guarded() = default;
  explicit Guarded(T value) : value_(std::move(value)) {}

  Access<T> lock() { return {mutex_, value_}; }
  Access<const T> lock() const { return {mutex_, value_}; }

  // Both answer by value, so that nothing guarded leaks out.
  template <class Work>
  auto with(Work&& work) {
    return work(*lock());
  }
  template <class Work>
  auto with(Work&& work) const {
    return work(*lock());
  }

  T copy() const { return *lock(); }
  void store(T value) { *lock() = std::move(value); }

 private:
  mutable std::mutex mutex_;
  T value_{};
};

}  // namespace velmor
