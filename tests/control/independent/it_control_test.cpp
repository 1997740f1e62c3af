/*
 * Runs the independent training control against a fake game session and scripted steps, so that
 * only threads, locks, hooks and the status log are under test. A start puts the runner on its own
 * thread and holds a work entry until that thread ends. A collect by hand uses the same runner, so
 * it is refused while the runner's lock is held, and it borrows the completion hook for its own
 * reports. Tests wait for the thread to end before they look at results.
 */
#include "control/independent/it_control.h"

#include "activities/independent_training/sessions/fake_session_api.h"
#include "career/runner/run_state.h"
#include "support/support.h"

namespace velmor::control {
namespace {

using activities::ItNextStop;

struct ItControlTest : ::testing::Test {
  ItControlTest() {
    handle.clock = clock;
    runner = std::make_shared<activities::ItRunner>(
        handle, std::make_shared<activities::ItRecordStore>(folder.path()));
  }

  ItControlServices services() {
    return {
        .game = [] { return std::make_unique<activities::FakeSessionApi>(); },
        .cycle_step = [this](activities::ItRunner&, activities::ItGameApi&, activities::ItRunPlan&,
                             const std::string&, std::optional<double>) -> activities::ItCycleNext {
          ++steps;
          // Stopping at the first cycle lets the thread end by itself, so a test needs no stop
          // call and only waits for it.
          return ItNextStop{};
        },
        .collect_step =
            [this](activities::ItRunner& runner, activities::ItGameApi&, const DynValue&) {
              // Fires the completion hook as a banking would, so the tests can see whose callback
              // is installed during a collect.
              runner.hooks.completion(R"({"banked": 1})"_json);
              return collected;
            }};
  }

  TempFolder folder;
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  activities::ItRunnerHandle handle;
  std::shared_ptr<activities::ItRunner> runner;
  career::RunState run{career::SessionStatsStore(folder.path(), 0)};
  WorkRegistry work{run};
  // Atomic because the step adds to it on the runner's thread.
  std::atomic<int> steps = 0;
  bool collected = true;
};

TEST_F(ItControlTest, StartRunsTheRunnerThreadAndItsWorkEntryEndsWithIt) {
  ItControl control(work, runner, services());
  std::vector<DynValue> reports;
  // An empty answer means the start was accepted; a refusal carries its text.
  EXPECT_FALSE(
      control.it_runner_start({.session_limit = 3, .session_complete = [&](const DynValue& report) {
                                 reports.push_back(report);
                               }}));
  EXPECT_TRUE(eventually([&] { return !control.thread_alive(); }));
  EXPECT_FALSE(work.is_registered(WorkKind::IndependentTraining));
  EXPECT_FALSE(control.it_status_snapshot()["running"].truthy());
  // A second start after the thread ended goes ahead.
  EXPECT_FALSE(control.it_runner_start({}));
  EXPECT_TRUE(eventually([&] { return !control.thread_alive(); }));
}

TEST_F(ItControlTest, AStartWhileTheRunnerIsBusyIsRefused) {
  ItControl control(work, runner, services());
  // Holding the lock makes the runner look busy without a thread. The refused start must leave no
  // work entry behind.
  std::unique_lock held(runner->run_lock);
  EXPECT_EQ(control.it_runner_start({}), "Independent Training loop already active");
  EXPECT_FALSE(work.is_registered(WorkKind::IndependentTraining));
  const auto collect = control.it_collect_now(DynObject{}, [](const DynValue&) {});
  EXPECT_EQ(std::get<std::string>(collect), "Independent Training loop already active");
}

TEST_F(ItControlTest, AHandCollectTakesTheReportsOfItsOwnBanking) {
  ItControl control(work, runner, services());
  std::vector<DynValue> run_reports;
  std::vector<DynValue> captured;
  control.it_runner_start(
      {.session_complete = [&](const DynValue& report) { run_reports.push_back(report); }});
  // The loop has to be over first, or the collect would be refused as already active.
  ASSERT_TRUE(eventually([&] { return !control.thread_alive(); }));
  const auto outcome = control.it_collect_now(
      DynObject{}, [&](const DynValue& report) { captured.push_back(report); });
  EXPECT_TRUE(std::get<bool>(outcome));
  EXPECT_EQ(captured.size(), 1u);
  EXPECT_TRUE(run_reports.empty());
  // Calling the hook directly shows who owns it now: the run's list goes from 0 to 1 reports.
  runner->hooks.completion(R"({"banked": 2})"_json);
  EXPECT_EQ(run_reports.size(), 1u) << "the run's hook is back after the collect";
}

TEST_F(ItControlTest, StopAndTheStatusLog) {
  ItControl control(work, runner, services());
  control.it_runner_stop();
  EXPECT_TRUE(runner->handle.stop_requested());
  for (int i = 0; i < 201; ++i) control.it_log_push(fmt::format("line {}", i));
  const DynValue status = control.it_status_snapshot();
  EXPECT_EQ(status["log"].size(), 200u);
  EXPECT_EQ(status["log"][size_t{0}]["detail"], DynValue("line 1"));
  // The guard has one holder: a second take fails until the release, and the busy check reports
  // the same guard.
  EXPECT_TRUE(control.collect_guard_take());
  EXPECT_TRUE(control.it_collect_busy());
  EXPECT_FALSE(control.collect_guard_take());
  control.collect_guard_release();
  EXPECT_FALSE(control.it_collect_busy());
}

}  // namespace
}  // namespace velmor::control
