/*
 * Checks who may work at the same time. A registered loop, a start token and a running account
 * action each make the registry busy, and each has its own exception: a parked pause, the token's
 * own thread, or the end of the action. Account actions are told apart by the id their start
 * returns.
 */
#include "control/registry/work_registry.h"

#include "control/registry/account_action.h"
#include "core/error.h"
#include "support/support.h"

namespace velmor::control {
namespace {

using testing::StartsWith;

struct Work : testing::Test {
  CapturedLog log;
  TempFolder folder;
  career::RunState run{career::SessionStatsStore(folder.path(), 0)};
  WorkRegistry work{run};
};

TEST_F(Work, APauseLetsMaintenanceThroughOnlyOnceTheRunHasParked) {
  constexpr BusyCheck kMaintenance{.allow_while_paused = true};
  {
    const auto loop = work.work_register(WorkKind::CareerLoop);
    run.set("running", true);
    run.request_pause();
    EXPECT_TRUE(work.work_busy_check(kMaintenance));
    EXPECT_EQ(work.work_refusal_text("this"), "Pause or stop the bot before this.");

    run.set("running", false);
    EXPECT_TRUE(work.work_busy_check(kMaintenance));
    // A requested pause and a cleared running flag are not enough; maintenance gets in only once
    // the loop is marked as parked. Other work is still kept out.
    work.between_careers_parked_set(true);
    EXPECT_FALSE(work.work_busy_check(kMaintenance));
    EXPECT_TRUE(work.work_busy_check({}));
    EXPECT_THAT(work.work_refusal_text("this"), StartsWith("Finish the paused career's"));
  }
  // The loop's registration ended with the block above, which frees the registry.
  EXPECT_FALSE(work.work_busy_check({}));
}

TEST_F(Work, TheStartTokenKeepsOutOnlyOtherThreads) {
  auto token = work.work_exclusive_acquire();
  ASSERT_TRUE(token);
  EXPECT_FALSE(work.work_busy_check({}));
  // The check has to come from a second thread, because the token does not block the thread that
  // holds it.
  Thread("other", [&] {
    EXPECT_TRUE(work.work_busy_check({}));
    EXPECT_FALSE(work.work_exclusive_acquire());
  }).join();
  token.reset();
  EXPECT_TRUE(work.work_exclusive_acquire());
}

TEST_F(Work, AnAccountActionRunsAloneAndNeverStaysRunning) {
  StopSignal go_on;
  ThreadGroup threads;
  ASSERT_TRUE(account_action_spawn(work, threads, AccountActionKind::Visit, "", 1, [&] {
    // Keeps the first action running until the second spawn has been refused; the throw then ends
    // it by failure.
    go_on.wait();
    throw runtime_error("lost");
  }));
  EXPECT_FALSE(account_action_spawn(work, threads, AccountActionKind::Reach, "a", 2, [] {}));
  go_on.raise();
  threads.join_all();
  EXPECT_FALSE(work.account_action_busy());
  EXPECT_EQ(work.run_status_snapshot()["error"], "The visit stopped unexpectedly.");
}

TEST_F(Work, AnActionThatHasEndedDoesNotCloseTheNextOne) {
  const u64 first = *work.account_action_begin("reach", "a", 1);
  work.account_action_update({{"running", false}});
  work.account_action_begin("switch", "b", 2);
  // The first id is out of date once "switch" has begun, so this late close must change nothing.
  work.account_action_close(first, "late");
  EXPECT_TRUE(work.account_action_running());
}

}  // namespace
}  // namespace velmor::control
