/*
 * Runs whole queue visits against a fake game API and checks both the answer and what is left on
 * disk. A visit answers either NothingDue or counts of what ran; in between it works through the
 * stored queue, logs results and then turns to the chores the plan asks for. The run() helper
 * leaves the env without a log function, so these tests look at the state file, the feed and the
 * calls.
 */
#include <gmock/gmock.h>

#include "accounts/state/account_state_file.h"
#include "accounts/store/game_account_store.h"
#include "activities/social/queue/social_queue_run.h"
#include "core/value/value.h"
#include "game/support/fake_game_api.h"
#include "support/support.h"

namespace velmor::activities {
namespace {

class QueueRun : public testing::Test {
 protected:
  // With the default plan no chore is switched on, so the stored queue alone decides whether there
  // is work.
  SocialRunResult run(AccountVisitPlan plan = {}) {
    const SocialVisitServices services{
        .states = states, .accounts = store, .catalog = catalog, .clock = clock, .feed = &feed};
    return social_queue_run(services, api, DynObject{}, "main", plan, {.random = &random});
  }
  // Reads the state anew at each call, so checks made after run() see what the run stored.
  DynValue state() { return states.account_state_read("main"); }

  TempFolder folder;
  ManualClock clock{1'798'513'745};
  game::SecretSealer sealer{UserSeal(folder / "seal.key")};
  accounts::GameAccountStore store{folder.path(), sealer, clock};
  accounts::AccountStateFile states{folder.path(), clock};
  GameCatalog catalog;
  RecentFeed feed;
  ChaChaRandom random{5};
  game::FakeAccountApi api;
};

TEST_F(QueueRun, NothingDueMakesNoCallAndWritesNothing) {
  EXPECT_TRUE(std::holds_alternative<NothingDue>(run()));
  EXPECT_EQ(api.sent(), "");
  // An idle visit must not even create the state file.
  EXPECT_FALSE(states.account_state_exists("main"));
}

TEST_F(QueueRun, JoinRequestEntriesStayQueuedAndTheRestRuns) {
  states.account_state_write("main", R"({"social_queue": [
      {"id": "j", "kind": "club_request_accept", "args": {"viewer_id": 5}},
      {"id": "i", "kind": "inventory_refresh", "args": {}}, 7]})"_json);
  const SocialRunResult result = run();
  // The join request is passed over and not counted as failed, and neither is the bare 7. std::get
  // throws if the visit answered NothingDue, which fails the test.
  EXPECT_EQ(std::get<SocialRunCounts>(result), (SocialRunCounts{.ran = 1, .ok = 1, .failed = 0}));
  EXPECT_EQ(state()["social_queue"],
            R"([{"id": "j", "kind": "club_request_accept", "args": {"viewer_id": 5}}, 7])"_json);
  EXPECT_EQ(state()["social_log"][0]["label"], "Refresh the inventory");
  EXPECT_EQ(feed.lock()->entries.back()["account"], "main");
}

// What ran is stored even when a chore after the queue fails on the stored state, so that nothing
// sent is sent again at the next visit.
TEST_F(QueueRun, AChoreThatFailsOnTheStoredStateStillStoresWhatRan) {
  // The text in social_paused breaks the team chore, which comes after the queue, so the refresh
  // has already been sent when the error arises.
  states.account_state_write("main", R"({"social_paused": "x", "social_queue": [
      {"id": "i", "kind": "inventory_refresh", "args": {}}]})"_json);
  try {
    run({.team_auto = true});
    ADD_FAILURE() << "the chore's failure is answered";
  } catch (const Error& error) {
    EXPECT_EQ(error.message(), "'str' object has no attribute 'items'");
  }
  EXPECT_EQ(state()["social_queue"], DynArray{});
  // ASSERT stops the test here if the log is empty, before the next line reads its first entry.
  ASSERT_EQ(state()["social_log"].size(), 1u);
  EXPECT_EQ(state()["social_log"][0]["kind"], "inventory_refresh");
}

}  // namespace
}  // namespace velmor::activities
