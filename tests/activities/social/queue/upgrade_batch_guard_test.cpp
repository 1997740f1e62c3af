/*
 * Checks a wrapper around the card upgrade calls that remembers a failure: within a batch, one
 * refused upgrade keeps the later ones from being sent. Outside a batch each call stands alone.
 * The tests compare the calls that reached the fake API with the lines in the captured log.
 */
#include <gmock/gmock.h>

#include "activities/social/queue/upgrade_batch_guard.h"
#include "core/value/value.h"
#include "game/api/game_error.h"
#include "game/support/fake_game_api.h"
#include "support/support.h"

namespace velmor::activities {
namespace {

TEST(UpgradeBatchGuard, AFailedUpgradeStopsTheRestOfItsBatch) {
  CapturedLog log;
  game::FakeAccountApi api;
  api.refuse("card_limit_break", 1301);
  UpgradeBatchGuard guard(api, true);
  EXPECT_THROW(guard.limit_break(30001, 2), game::GameApiError);
  try {
    // No answer is scripted for this call, as it has to fail before it reaches the API.
    guard.level_up(30001, 10, 100, 20, 200);
    ADD_FAILURE();
  } catch (const Error& error) {
    EXPECT_EQ(error.kind(), "ValueError");
    EXPECT_EQ(error.message(),
              "not sent - an earlier card upgrade in this batch failed, so the rest of the batch "
              "was stopped");
  }
  // The stop holds for the whole batch, so a card that has not failed itself is refused too.
  EXPECT_THROW(guard.limit_break(30002, 1), Error);
  EXPECT_EQ(api.sent(), "card_limit_break");
  EXPECT_TRUE(log.contains(
      "[UPGRADE-ALL] card 30001: limit break (2 spare copies) FAILED (1301) - the rest of the "
      "batch is stopped"));
  EXPECT_TRUE(log.contains("[UPGRADE-ALL] card 30001: level up not sent (batch stopped)"));
}

TEST(UpgradeBatchGuard, ASuccessSaysWhatTheCardReachedAndNoBatchStopsNothing) {
  CapturedLog log;
  game::FakeAccountApi api;
  // An exp of 12.5 is not a whole number, so the log line shows "?" in its place, while the limit
  // break is still read.
  api.reply("card_level_up",
            R"({"support_card_data": {"limit_break_count": 4, "exp": 12.5}})"_json);
  UpgradeBatchGuard batch(api, true);
  batch.level_up(30001, 10, 100, 20, 200);
  EXPECT_TRUE(
      log.contains("[UPGRADE-ALL] card 30001: level up (10 Support Points, 20 Monies) ok (limit "
                   "break 4, exp ?)"));

  api.refuse("card_limit_break", 1301);
  api.reply("card_level_up");
  UpgradeBatchGuard single(api, false);
  EXPECT_THROW(single.limit_break(30001, 1), Error);
  single.level_up(30002, 1, 1, 2, 2);
  // Both guards share one API, so the list starts with the batch's call. The last entry shows that
  // the failed limit break did not hold back the single level up.
  EXPECT_EQ(api.sent(), "card_level_up card_limit_break card_level_up");
  // The dash is needed, and an id that is a number answers false instead of failing.
  EXPECT_FALSE(is_upgrade_batch_id("upall"));
  EXPECT_FALSE(is_upgrade_batch_id(5));
  EXPECT_TRUE(is_upgrade_batch_id("upall-1"));
}

}  // namespace
}  // namespace velmor::activities
