/*
 * Sends account requests to the fixture's game and checks the reply codes against the stored
 * account and the ledger. The requests in a test build on each other: many are sent twice, because
 * the first changes the balance or level that the second still names. A refused request must leave
 * the ledger's totals as they were.
 */
#include <set>

#include "practice/account/wallet.h"
#include "practice/support/game_fixture.h"

namespace velmor::practice {
namespace {

using AccountRules = GameTest;

DynValue veterans(std::vector<int> ids) { return DynObject{{"trained_chara_id_array", ids}}; }

TEST_F(AccountRules, EveryTraineeCanStartWithTheFirstDeck) {
  for (const auto& [card_id, trainee] : account.trainees) {
    // Every start needs its TP again, and the forced finish below frees the account for the next
    // trainee.
    account.tp = kMaxTp;
    player.start(kUraFinale, card_id);
    EXPECT_EQ(ask("load").data["single_mode_chara_light"]["card_id"], card_id);
    player.send("finish_career", {{"is_force_delete", true}});
  }
  EXPECT_FALSE(ask("load").data.contains("single_mode_chara_light"));
}

TEST_F(AccountRules, ARefillThatIsSentAgainIsNotPaidTwice) {
  set_tp(account, 0, game.now());
  // The request states the balance that the client believes it has. Once the first refill is paid
  // that number is out of date, which is how a repeat is told from a new purchase.
  const DynValue carats = R"({"count": 2, "client_own_num": 3500})"_json;
  const DynValue drink = R"({"item_id": 11, "item_num": 1, "client_own_num": 5})"_json;
  EXPECT_EQ(ask("tp_refill_carats", carats).data["tp_info"]["current_tp"], 60);
  EXPECT_EQ(ask("tp_refill_carats", carats).code, kStaleBalance);
  // At one point per 600 seconds, 1300 seconds give two points and leave 100 over. With the 60
  // from before and 10 from the drink that makes 72, and the 100 seconds already waited are taken
  // off the time until TP is full.
  clock.advance(1300);
  const DynValue tp = ask("tp_refill_item", drink).data["tp_info"];
  EXPECT_EQ(ask("tp_refill_item", drink).code, kStaleBalance);
  EXPECT_EQ(tp["current_tp"], 72);
  EXPECT_EQ(tp["max_recovery_time"], game.now() + (kMaxTp - 72) * 600 - 100);
  EXPECT_EQ(ledger.total(Deed::CaratsSpent), 100);
  EXPECT_EQ(ledger.total(Deed::ItemSpent), 1);
}

TEST_F(AccountRules, OneProtectedVeteranRefusesTheWholeDeletion) {
  constexpr int kLocked = 1, kOnTeam = 2, kFree = 9;
  for (const int id : {kLocked, kOnTeam, 999}) {
    // The free veteran stands first in the list, so deleting one by one would lose it before the
    // refusal.
    EXPECT_EQ(ask("veteran_delete", veterans({kFree, id})).code, kIllegalRequest) << id;
  }
  EXPECT_EQ(ledger.count(Deed::VeteranDeleted), 0);
  ask("veteran_lock", R"({"trained_chara_id_array": [1], "lock_flag": 0, "icon_type": 0})"_json);
  const size_t before = account.veterans.size();
  EXPECT_EQ(ask("veteran_delete", veterans({kFree, kLocked})).code, kSuccess);
  EXPECT_EQ(ask("trained_chara_list").data["trained_chara_array"].size(), before - 2);
}

TEST_F(AccountRules, UpgradesGoOneStepAtATimeAndCostWhatTheMasterDataSays) {
  account.trainees[kFirstTrainee] = {.rarity = 3, .talent_level = 3, .pieces = 450};
  const auto star_up = [&](int from) {
    return ask(
        "trainee_star_up",
        DynObject{{"card_id", kFirstTrainee}, {"now_rarity", from}, {"new_rarity", from + 1}});
  };
  // The step from 3 to 4 takes 200 of the 450 pieces. Sent again, it names a rarity that is no
  // longer held, and the step from 4 is refused with the 250 pieces left.
  EXPECT_EQ(star_up(3).data["piece_data"]["piece_num"], 250);
  EXPECT_EQ(star_up(3).code, kIllegalRequest);
  EXPECT_EQ(star_up(4).code, kIllegalRequest);

  const DynValue potential =
      R"({"card_id": 100101, "talent_level": 3, "new_talent_level": 4})"_json;
  EXPECT_EQ(ask("potential_level_up", potential).data["card_data"]["talent_level"], 4);
  EXPECT_EQ(ask("potential_level_up", potential).code, kIllegalRequest);
  // Shoes and money are added into one total, and the refused repeat adds nothing to it.
  EXPECT_EQ(ledger.total(Deed::ItemSpent), talent_shoes_cost(4) + talent_money_cost(4));
}

TEST_F(AccountRules, TheLenderListChangesButKeepsThoseWhoAreFollowed) {
  const auto listed = [&] {
    const DynValue reply = ask("friend_support_list").data;
    std::set<i64> ids;
    for (const DynValue& row :
         reply["friend_support_card_data"]["summary_user_info_array"].items()) {
      ids.insert(py_int(row["viewer_id"]));
    }
    return ids;
  };
  const std::set<i64> first = listed();
  const std::set<i64> second = listed();
  EXPECT_NE(first, second);
  // Two requests in a row give different lists, so only the followed trainers can be relied on to
  // be in the next one.
  EXPECT_THAT(second, testing::IsSupersetOf(account.followed));
}

TEST_F(AccountRules, ATrainersProfileLeadsToTheirClub) {
  const i64 trainer = game.lenders().front().viewer_id;
  const DynValue profile = ask("user_profile", DynObject{{"friend_viewer_id", trainer}}).data;
  const DynValue club =
      ask("club_detail", DynObject{{"circle_id", profile["summary_user_info"]["circle_id"]}}).data;
  EXPECT_EQ(club["circle_user_array"].items().at(0)["viewer_id"], trainer);
}

}  // namespace
}  // namespace velmor::practice
