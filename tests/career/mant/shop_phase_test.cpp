/*
 * Runs the shop step and the pre-race item step of a career against a scripted game API, then
 * checks the requests sent, the status rows and the turn log. Replies and refusals are queued
 * before the step runs, because the step consumes them as it makes its calls. One fixed shop turn
 * serves both as the starting state and as the reload answer. The last test uses a practice career
 * instead and lets the two steps share its turns.
 */
#include "career/mant/shop_phase.h"

#include "career/mant/pre_race_items.h"
#include "career/mant/shop_plan.h"
#include "career/support/practice_career.h"
#include "core/ranges.h"

namespace velmor::career {
namespace {

using testing::ElementsAre;

// Each offer stands for one case on turn 30: no coin_num, so the price of 35 has to come from
// elsewhere; a plain priced item; the last turn to buy (limit_turn 30); one turn too late (29);
// and an id without a name, listed as 99 at 9999.
DynValue shop_turn() {
  return R"({
    "chara_info": {"turn": 30, "vital": 100, "motivation": 5},
    "free_data_set": {"coin_num": 120, "pick_up_item_info_array": [
      {"shop_item_id": 1, "item_id": 2001},
      {"shop_item_id": 2, "item_id": 2003, "coin_num": 75},
      {"shop_item_id": 3, "item_id": 1201, "coin_num": 30, "limit_turn": 30},
      {"shop_item_id": 4, "item_id": 1202, "coin_num": 30, "limit_turn": 29},
      {"shop_item_id": 5, "item_id": 99}]}})"_json;
}

class MantShopPhase : public RunnerTest {
 protected:
  // A reload hands back this same payload, so after a refused purchase the shop still looks
  // unchanged.
  MantShopPhase() { api.reply_always("load_career", shop_turn()); }

  DynValue state = reply_of(shop_turn());
};

TEST_F(MantShopPhase, BuysByTierUsesWhatCameAndBooksBoth) {
  runner.career.log.emplace(DynObject{}, 4, runner.clock.local_time());
  runner.career.save_report = true;
  api.reply("exchange_items", R"({"free_data_set": {"coin_num": 15, "user_item_info_array": [
    {"item_id": 1201, "num": 1}, {"item_id": 2003, "num": 1}]}})"_json);
  api.reply("use_items");

  const ItemCounts counts = mant_shop_phase(runner, state, DynValue());

  EXPECT_EQ(api.sent(), "exchange_items use_items load_career");
  // The scroll and Vita 65 cost 30 + 75 = 105, which takes 120 coins down to 15.
  EXPECT_EQ(counts.bought, 2);
  EXPECT_THAT(status_rows(), ElementsAre("items_buy: 2", "items_use: 1"));
  EXPECT_EQ(status("turn_details")["30"], R"json({
    "catalog": ["Vita 20(35)", "Vita 65(75)", "Speed Scroll(30)", "99(9999)"],
    "items_held": ["Speed Scroll x1", "Vita 65 x1"],
    "items_bought": ["Coins: 120 -> 15", "Speed Scroll", "Vita 65"],
    "items_used": ["Speed Scroll"]})json"_json);

  const DynObject& row = runner.career.log->turn_row(30);
  EXPECT_EQ(row["bot_shop_result"]["result"], "ok");
  // Vital is already 100, so the Vita 65 just bought stays in the bag and the log has to say why.
  EXPECT_EQ(row["decision_item_use_rows"][1]["reason"], "not_useful_now");
  std::vector<DynValue> reasons;
  // Five offers give four rows here: the unnamed item 99 appears in the catalog status but not
  // among these reasons.
  for (const DynValue& offer : row["shop_rows_enriched"].items())
    reasons.push_back(offer["skip_reason"]);
  EXPECT_EQ(DynValue(reasons), R"(["rule_rejected", null, null, "expired"])"_json);
}

TEST_F(MantShopPhase, RefusedOffersAreNotAskedForAgainWhileTheShopStaysTheSame) {
  api.refuse("exchange_items", 205);
  const MantSession session = mant_session_of(runner);

  EXPECT_EQ(mant_shop_plan(session, state), 0);
  EXPECT_EQ(mant_shop_plan(session, state), 0);

  // Two plans send one exchange, because the session remembers the refusal for as long as the shop
  // is the same.
  EXPECT_EQ(api.sent(), "exchange_items load_career");
  EXPECT_EQ(session.run.since_reload.shop.rows[1]["skip_reason"], "failed_snapshot");
}

TEST_F(MantShopPhase, AnItemThatIsAlwaysRefusedPutsTheRaceOffOnlyOnce) {
  const DynValue data = R"({"chara_info": {"turn": 78},
    "free_data_set": {"user_item_info_array": [{"item_id": 11002, "num": 1}]}})"_json;
  api.reply_always("load_career", data);
  for (int i = 0; i < 2; ++i) api.refuse("use_items", 205);
  state = reply_of(data);

  // False holds the race back after the first refusal. The second call returns true although the
  // item is still held, otherwise the career would stay on this turn.
  EXPECT_FALSE(mant_pre_race_items(runner, state, 7, 78));
  EXPECT_TRUE(mant_pre_race_items(runner, state, 7, 78));
}

using MantInThePracticeGame = PracticeCareerTest;

TEST_F(MantInThePracticeGame, ItemsAreBoughtAndUsedWithoutARefusal) {
  play(ScenarioKind::Mant, [&](DynValue& state) {
    const i64 turn = py_int(state["data"]["chara_info"]["turn"]);
    if (contains(kClimaxTurns, turn)) {
      EXPECT_TRUE(mant_pre_race_items(runner, state, 0, turn));
    } else {
      const DynValue training = state["data"]["home_info"]["command_info_array"].items().front();
      mant_shop_phase(runner, state, training);
    }
  });
  // These floors keep the test from passing on a career in which nothing was bought or used.
  EXPECT_GT(run_state.count("items_bought"), 10);
  EXPECT_GT(run_state.count("items_used"), 10);
}

}  // namespace
}  // namespace velmor::career
