/*
 * Covers the status that a runner shares with its viewers: the functions write to the handle's
 * locked status and run info, and it_status_json merges both into one object. A stop request, a
 * start and a phase change each touch only part of that state, and the tests check what changes
 * and what stays.
 */
#include "activities/independent_training/runner/it_status.h"
#include "core/json/json.h"
#include "support/support.h"

namespace velmor::activities {
namespace {

struct StatusTest : testing::Test {
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  ItRunnerHandle handle{.clock = clock};
};

TEST_F(StatusTest, AFreshStatusShowsIdleWithoutTheSupportKeys) {
  const DynValue json = it_status_json(handle, false);
  EXPECT_EQ(json["state"], "idle");
  EXPECT_EQ(json["message"], "Idle.");
  EXPECT_EQ(json["session_seconds"], 3000.0);
  EXPECT_EQ(json["log"], DynValue(DynArray{}));
  EXPECT_FALSE(json.contains("supported"));
  EXPECT_FALSE(json.contains("scenario_id"));
  EXPECT_FALSE(json.contains("sessions_target"));
  // The status's keys come first, "running" among them first of all, then the run info's.
  std::vector<std::string> keys;
  for (const auto& member : json.members()) keys.push_back(member.key);
  EXPECT_EQ(keys.front(), "running");
  // Twelve status keys, 0 to 11, come before the first key of the run info, so adding a status key
  // moves this index.
  EXPECT_EQ(keys[12], "phase");
  EXPECT_EQ(json["agenda"]["source_mode"], "");
}

TEST_F(StatusTest, TheLogKeepsItsNewestLinesAndTheViewRewordsThem) {
  for (int line = 0; line < 250; ++line) it_status_log(handle, fmt::format("line {}", line));
  it_status_log(handle, "Dovrel stopped. Delete some (account page -> Veterans).");
  const ItStatus status = *handle.status->lock();
  ASSERT_EQ(status.log.size(), kItStatusLogLines);
  EXPECT_EQ(status.log.front().detail, "line 51");
  // The stored line keeps its old wording; only the JSON view changes the names, so code that
  // reads the log directly sees the original text.
  EXPECT_EQ(status.log.back().detail, "Dovrel stopped. Delete some (account page -> Veterans).");
  EXPECT_EQ(it_status_json(handle, true)["log"].items().back()["detail"],
            "Velmor stopped. Delete some (the Veterans page).");
}

TEST_F(StatusTest, AStopRequestSaysSoAtOnceAndAStartClearsIt) {
  bool woken = false;
  *handle.wake = [&] { woken = true; };
  // Sets the flag, calls the wake function so that a waiting runner need not sleep on, and changes
  // the message at once. The next start must clear the flag, or it would stop straight away.
  it_stop_request(handle);
  EXPECT_TRUE(handle.stop_requested());
  EXPECT_TRUE(woken);
  EXPECT_EQ(handle.status->lock()->message, "Stopping after the current step…");
  it_status_starting(handle, true, 32400);
  EXPECT_FALSE(handle.stop_requested());
  const DynValue json = it_status_json(handle, true);
  EXPECT_EQ(json["message"], "Starting…");
  EXPECT_EQ(json["phase"], "starting");
  EXPECT_EQ(json["clock_offset"], 32400.0);
  EXPECT_EQ(json["started_at"], clock->now());
}

TEST_F(StatusTest, SettingOnlyAPhaseLeavesStateAndMessage) {
  // An empty optional means leave that field alone. The first call changes just the phase, and the
  // second leaves the phase at retrying while it sets state and message.
  it_status_set(handle, std::nullopt, "retrying", std::nullopt);
  EXPECT_EQ(handle.status->lock()->message, "Idle.");
  it_status_set(handle, "running", std::nullopt, "Running.");
  const ItStatus status = *handle.status->lock();
  EXPECT_EQ(status.state, "running");
  EXPECT_EQ(status.message, "Running.");
  EXPECT_EQ(handle.run_info->lock()->phase, "retrying");
}

}  // namespace
}  // namespace velmor::activities
