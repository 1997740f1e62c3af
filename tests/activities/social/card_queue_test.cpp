/*
 * Runs the card queue against a fake game and checks what it leaves in the saved account state. A
 * test writes social_queue for "main", scripts the fake's answers or refusals, calls run(), then
 * reads the state back. Queue and log persist through the same state file, so a second run() in a
 * test continues from what the first one stored.
 */
#include <gmock/gmock.h>

#include "activities/social/cards/card_queue_run.h"
#include "core/json/json.h"
#include "core/value/value.h"
#include "game/support/fake_game_api.h"
#include "support/support.h"

namespace velmor::activities {
namespace {

class CardQueue : public testing::Test {
 protected:
  // The home answer is identical on every call: card 30001 at limit break 1 with a stock of 1.
  // Card 777 is not in it.
  void run() {
    queued_card_actions_run({.states = states,
                             .slug = "main",
                             .api = api,
                             .base_folder = folder.path(),
                             .clock = clock,
                             .log = [&](std::string_view line) { lines.emplace_back(line); },
                             .home = R"({"data": {"support_card_list": [
                               {"support_card_id": 30001, "limit_break_count": 1, "stock": 1}]}})"_json});
  }

  DynValue state() { return states.account_state_read("main"); }

  game::FakeAccountApi api;
  ManualClock clock;
  TempFolder folder;
  // Built from folder and clock, so it has to be declared after both.
  accounts::AccountStateFile states{folder.path(), clock};
  std::vector<std::string> lines;
};

TEST_F(CardQueue, AnActionThatRanLeavesTheQueueWithItsResult) {
  states.account_state_write("main", R"({"social_queue": [
      {"id": "a", "kind": "card_limit_break", "args": {"support_card_id": 30001}},
      {"id": "b", "kind": "club_join", "args": {}},
      {"id": "c", "kind": "card_level", "args": {"support_card_id": 777}}]})"_json);
  api.reply("card_limit_break", R"({"support_card_data": {"support_card_id": 30001,
                                    "limit_break_count": 2}})"_json);
  run();
  // club_join is no card action: it stays in the queue untouched and gets no log entry.
  EXPECT_EQ(state()["social_queue"], R"([{"id": "b", "kind": "club_join", "args": {}}])"_json);
  const DynValue log = state()["social_log"];
  ASSERT_EQ(py_len(log), 2u);
  EXPECT_EQ(log[0]["message"], "card 30001: limit break 1 -> 2");
  EXPECT_EQ(log[0]["ok"], true);
  EXPECT_EQ(log[1]["message"], "777 is not on this account");
  // Card 777 fails on the home data alone, so its action reaches the log without a request.
  EXPECT_EQ(api.sent(), "card_limit_break");
}

TEST_F(CardQueue, ABusyGameKeepsAnActionForOneMoreTryOnly) {
  states.account_state_write("main", R"({"social_queue": [
      {"id": "a", "kind": "card_limit_break", "args": {"support_card_id": 30001}},
      {"id": "v", "kind": "voucher_redeem", "args": {"exchange_id": 5}}],
      "social_log": [{"message": "older"}]})"_json);
  const DynValue vouchers = R"({"170": {"options": [{"exchange_id": 5, "card_id": 9}]}})"_json;
  folder.write("data/trainee_vouchers.json", json_dumps(vouchers));
  api.item_count_set(170, 1);
  api.refuse("card_limit_break", 208);
  api.reply("voucher_list");
  api.refuse("voucher_exchange", 208);
  run();
  EXPECT_EQ(state()["social_queue"],
            R"([{"id": "a", "kind": "card_limit_break", "args": {"support_card_id": 30001},
                 "busy_retry": 1}])"_json);
  EXPECT_EQ(py_len(state()["social_log"]), 2u);  // the voucher's refusal; the card waits

  // The stored busy_retry of 1 makes this second 208 final: the action leaves the queue and is
  // logged as failed.
  api.refuse("card_limit_break", 208);
  run();
  EXPECT_EQ(state()["social_queue"], DynArray{});
  EXPECT_EQ(state()["social_log"][2]["ok"], false);
}

TEST_F(CardQueue, NothingQueuedSendsNothing) {
  states.account_state_write("main",
                             R"({"social_queue": [{"id": "b", "kind": "club_join"}]})"_json);
  run();
  EXPECT_EQ(api.sent(), "");
  EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace velmor::activities
