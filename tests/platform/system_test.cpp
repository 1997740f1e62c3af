#include "platform/system.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

#include "support/support.h"

namespace velmor::platform {
namespace {

// The length of turn that the kernel gives the calling thread, in nanoseconds.
u64 turn_of_this_thread() {
  struct {
    u32 size, policy;
    u64 flags;
    i32 nice;
    u32 priority;
    u64 runtime_ns, deadline_ns, period_ns;
  } attributes{};
  ::syscall(SYS_sched_getattr, 0, &attributes, sizeof attributes, 0);
  return attributes.runtime_ns;
}

// A connection's thread starts the career's; the career must not play in short turns.
TEST(ShortTurns, AreNotPassedOnToTheThreadsThatTheThreadStarts) {
  const u64 usual = turn_of_this_thread();
  u64 own = 0;
  u64 started = 0;
  std::thread([&] {
    prefer_short_turns();
    own = turn_of_this_thread();
    std::thread([&] { started = turn_of_this_thread(); }).join();
  }).join();
  EXPECT_EQ(started, usual);
  if (own == usual) GTEST_SKIP() << "this kernel takes no request for short turns";
  EXPECT_LT(own, usual);
}

}  // namespace
}  // namespace velmor::platform
