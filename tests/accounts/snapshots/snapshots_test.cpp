#include "accounts/snapshots/account_snapshot.h"
#include "accounts/snapshots/home_snapshot.h"
#include "accounts/snapshots/resource_summary.h"
#include "support/support.h"

namespace velmor::accounts {
namespace {

TEST(AccountSnapshot, ALaterReplyKeepsWhatItLacks) {
  AccountSnapshot snapshot;
  account_snapshot_read(snapshot, R"({"tp_info": {"current_tp": 80}, "item_list": [],
      "user_item_array": [{"item_id": 59, "number": 1200}],
      "succession_trained_chara_data": {"succession_trained_chara_array": [{"trained_chara_id": 12}]}})"_json);
  account_snapshot_read(snapshot, R"({"tp_info": {}, "event_succession_trained_chara_data":
      {"succession_trained_chara_array": [{"trained_chara_id": "12", "owner_viewer_id": 345}]}})"_json);
  EXPECT_EQ(snapshot.account_data, R"({"tp_info": {"current_tp": 80}, "current_money": 1200,
                                       "succession_rank_point": 0})"_json);
  EXPECT_FALSE(snapshot.trained_by_id["12"].contains("owner_viewer_id"));
  EXPECT_EQ(snapshot.trained_by_key["12"], snapshot.trained_by_key["(345, 12)"]);
}

TEST(HomeSnapshot, FillsGapsFromTheCacheAndRecognisesTheRunningDeck) {
  CachedAccount cached{.viewer_id = 7,
                       .resources = {.coin_info = R"({"fcoin": 120, "coin": 30})"_json,
                                     .items = {{kMoneyItemId, 5}, {kClockItemId, 2}}}};
  const DynValue card = home_snapshot_read(
      R"({
      "idle_single_mode_load_info": {"single_mode_chara_light": {"support_card_array": [
        {"position": 1, "support_card_id": 2}, {"position": 6, "support_card_id": 9, "owner_viewer_id": 4},
        {"position": 2, "support_card_id": 1}]}},
      "support_card_deck_array": [{"deck_id": 1, "support_card_id_array": [1, 2, 9]},
                                  {"deck_id": 2, "support_card_id_array": [1, 2]}]})"_json,
      {}, &cached, {}, R"({"difficulty_info_array": [{"difficulty_id": 1003}]})"_json);
  EXPECT_EQ(card["carrots"], R"({"free": 120, "paid": 30, "total": 150})"_json);
  EXPECT_EQ(card["gold"], 5);
  EXPECT_EQ(card["fuji_unlocked_level"], 1);
  EXPECT_EQ(card["career"]["is_idle"], true);
  EXPECT_EQ(card["career"]["deck_id"], 2);
  EXPECT_EQ(card["career"]["friend_viewer_id"], 4);

  cached.resources = {.tp_info = DynObject{{"max_tp", 100}}, .items = {{kMoneyItemId, 0}}};
  const DynValue later = tp_rp_coin_summary(card, &cached.resources, true);
  EXPECT_EQ(later["tp"], R"({"current": 0, "max": 100})"_json);
  EXPECT_EQ(later["gold"], 0);
  EXPECT_EQ(later["clocks"], 2);
  EXPECT_EQ(later["career"]["active"], false);
}

}  // namespace
}  // namespace velmor::accounts
