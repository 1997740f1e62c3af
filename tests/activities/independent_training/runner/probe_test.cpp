/*
 * Runs the Independent Training runner's start and its first status check over a scripted game, on
 * a manual clock whose waits can be summed. Failures are queued on status_load before run(), the
 * runner decides whether to wait, retry, stop or go on, and the cycle step records the state and
 * session limit it was handed. Texts are then read back from the shared status.
 */
#include "activities/independent_training/runner/it_runner_main.h"
#include "activities/independent_training/sessions/fake_session_api.h"
#include "support/support.h"

namespace velmor::activities {
namespace {

using game::GameApiError;

// The runner thread's start and probe over a scripted game; the cycle only notes what it is given.
struct ProbeTest : testing::Test {
  void run(i64 sessions = 0) {
    it_runner_main(runner, {.game = game,
                            .sessions = sessions,
                            .cycle_step = [this](ItRunner&, ItGameApi&, ItRunPlan& plan,
                                                 const std::string& state,
                                                 std::optional<double>) -> ItCycleNext {
                              states.push_back(state);
                              limits.push_back(plan.session_limit);
                              // Stopping here ends the run after one cycle, so the recorded states
                              // show just what the probe concluded.
                              return ItNextStop{};
                            }});
  }
  void signed_out() {
    game.fail("status_load", GameApiError(GameApiError::Type::RuntimeError, "Not logged in"));
  }
  std::vector<std::string> lines() {
    std::vector<std::string> texts;
    for (const ItStatusLine& line : handle.status->lock()->log) texts.push_back(line.detail);
    return texts;
  }
  std::string message() { return handle.status->lock()->message; }
  double waited() {
    double total = 0;
    for (const double wait : clock->waits()) total += wait;
    return total;
  }

  const CapturedLog log;
  TempFolder folder;
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  // The handle shares the test's clock, which is how waited() and on_wait see the runner's waits.
  // It also has to be declared before the runner, which is built from it.
  ItRunnerHandle handle{.clock = clock};
  ItRunner runner{handle, std::make_shared<ItRecordStore>(folder.path())};
  FakeSessionApi game;
  std::vector<std::string> states;
  std::vector<i64> limits;
};

TEST_F(ProbeTest, ASignedOutAccountIsWaitedForOnAGrowingLadderAndToldOnce) {
  // Three queued failures use up three probes and the fourth succeeds. The waits between them are
  // 60, 300 and 900 seconds, 1260 in all.
  for (int time = 0; time < 3; ++time) signed_out();
  run();
  EXPECT_EQ(waited(), 60 + 300 + 900);
  const auto told = std::ranges::count_if(lines(), [](const std::string& line) {
    return line.starts_with("The game session is signed out");
  });
  EXPECT_EQ(told, 1);
  EXPECT_EQ(states, std::vector<std::string>{"idle"});
}

TEST_F(ProbeTest, AnExpiredSessionGoesOnAtOnceAsUnknown) {
  // Code 394 is set apart from other refusals: the state is handed on as unknown, not idle,
  // because nothing was learnt about a running session.
  game.refuse("status_load", 394);
  run();
  EXPECT_EQ(waited(), 0);
  EXPECT_EQ(states, std::vector<std::string>{"unknown"});
  EXPECT_EQ(handle.status->lock()->support_detail,
            "The game session has expired (code 394) - Velmor will sign in again and re-check.");
}

TEST_F(ProbeTest, AGameThatCannotBeReachedIsTriedThriceThenWaitedFor) {
  for (int time = 0; time < 3; ++time) {
    game.fail("status_load",
              GameApiError(GameApiError::Type::TransportRejected, "connection refused"));
  }
  // Two waits of 10 s between the tries, then the minute's wait, which a stop cuts.
  clock->on_wait = [this](double) {
    // After the two short waits 20 s have passed, which is not above 20, so the stop cannot fall
    // between the tries and has to come during the longer wait.
    if (clock->elapsed() > 20) it_stop_request(handle);
  };
  run();
  // The stop arrived before any probe was answered, so no cycle began.
  EXPECT_TRUE(states.empty());
  EXPECT_EQ(lines().front(),
            "Could not connect to the game to check Independent Training (connection refused) - "
            "checking again in 1 min.");
  EXPECT_EQ(message(), "Stopped. Any session already running continues.");
  EXPECT_EQ(lines().back(), "Stopped by user. A session already running in game keeps going.");
}

TEST_F(ProbeTest, ACodedRefusalOfTheProbeMeansNoSessionRuns) {
  game.refuse("status_load", 205);
  // The limit of 4 must reach both the plan given to the cycle and the target shown in the run
  // info.
  run(4);
  EXPECT_EQ(states, std::vector<std::string>{"idle"});
  EXPECT_EQ(limits, std::vector<i64>{4});
  EXPECT_EQ(handle.run_info->lock()->sessions_target, 4);
  // The progress record is on disk even though the cycle stopped at once, and the runner no longer
  // counts as active.
  EXPECT_TRUE(runner.record_store->load_progress_record().has_value());
  EXPECT_FALSE(runner.active);
}

}  // namespace
}  // namespace velmor::activities
