// Runs a piece of clean-up when its scope is left, however it is left.
#pragma once

#include <utility>

namespace velmor {

//   ScopeExit release([&] { busy = false; });
template <class Work>
class ScopeExit {
 public:
  explicit ScopeExit(Work work) : work_(std::move(work)) {}
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;
  ~ScopeExit() {
    if (armed_) work_();
  }

  void dismiss() { armed_ = false; }

 private:
  Work work_;
  bool armed_ = true;
};

}  // namespace velmor
