/*
 * Runs the skill purchase phase against a scripted buyer and canned game replies, so the choice of
 * skills is fixed and the steps around it can be checked. A purchase takes the settings in force,
 * lets the buyer spend points through the API, then reloads the career and books what was learned
 * in the status and the turn log. The cases cover a full purchase, a reload that fails after the
 * points are spent, and the situations in which no request may go out.
 */
#include "career/purchases/skill_purchase.h"

#include "career/support/runner_fixture.h"
#include "game/api/game_error.h"
#include "roster/skill_purchase/skill_buyer.h"

namespace velmor::career {
namespace {

// Buys skill 11 in four seconds, after the game has refused skill 21.
struct ScriptedBuyer final : roster::SkillBuyer {
  using SkillBuyer::SkillBuyer;

  // Keeps the settings it was handed so a test can compare them, then lets the fake clock run for
  // four seconds. The result pairs the game's reply with a count of 1, which later shows up as
  // "skills 1" and as skills_bought.
  roster::PurchaseResult purchase(const roster::CareerPurchaseTools& tools, DynValue,
                                  const DynValue& preset, bool) override {
    settings = preset;
    tools.clock.sleep_seconds(4);
    return {tools.api.gain_skills({}, 30), 1};
  }
  // One refused attempt and one accepted attempt: the booking has to leave out skill 21 and name
  // skill 11 alone.
  DynArray attempts() const override {
    return R"([{"attempt": [{"skill_id": 21}], "result": {"error": "API error 205"}},
               {"attempt": [{"skill_id": 11}], "result": {"result": "ok"}}])"_json.items();
  }

  DynValue settings;
};

class SkillPurchase : public RunnerTest {
 protected:
  SkillPurchase() {
    data::GameDataSnapshot snapshot;
    snapshot.skill_data = R"({"11": {"name": "Late Kick"}})"_json;
    use_game_data(std::move(snapshot));
    auto scripted = std::make_unique<ScriptedBuyer>(skill_data.current());
    // The raw pointer is taken before the move, because the unique_ptr is null afterwards.
    buyer = scripted.get();
    runner.skill_buyer = std::move(scripted);
    // This reply has no skill_array, so a state that has one can only come from the reload.
    api.reply("gain_skills", R"({"chara_info": {"turn": 30, "skill_point": 5}})"_json);
  }

  DynValue buy() { return skill_purchase_buy(runner, state, /*at_career_end=*/false); }

  // Not owned here: the runner holds the buyer, so the pointer is good only while
  // runner.skill_buyer is left in place.
  ScriptedBuyer* buyer;
  DynValue state = reply_of(R"({"chara_info": {"turn": 30}})"_json);
};

TEST_F(SkillPurchase, BuysByTheCurrentPresetThenReloadsAndBooks) {
  runner.career.settings.set("learn_skill_list", DynArray{"Old"});
  runner.hooks.current_preset = [] {
    return R"({"learn_skill_threshold": 1, "scenario_id": 2})"_json;
  };
  runner.career.log.emplace(DynObject{}, 1, runner.clock.local_time());
  runner.career.save_report = true;
  api.reply("load_career", R"({"chara_info": {"turn": 30, "skill_array": [{"skill_id": 11}],
    "skill_tips_array": [{"group_id": 2, "rarity": 1, "level": 3}]}})"_json);

  EXPECT_TRUE(buy()["data"]["chara_info"].contains("skill_array"));

  // The preset from the hook replaces the run's own settings, so learn_skill_list is gone, yet
  // scenario_id is 1 and not the preset's 2.
  EXPECT_EQ(buyer->settings, R"({"scenario_id": 1, "learn_skill_threshold": 1})"_json);
  EXPECT_EQ(status("last_action"), "skills 1");
  EXPECT_EQ(status("turn_details")["30"]["skills_learned"], R"(["Late Kick"])"_json);
  // The row is built from the reloaded career: skill 11 is listed under group 1, and the tip's
  // level 3 becomes the hint level.
  const DynObject& row = runner.career.log->turn_row(30);
  EXPECT_EQ(row["owned_skills"], R"([{"skill_id": 11, "group_id": 1, "name": ""}])"_json);
  EXPECT_EQ(row["skill_rows_enriched"].items().at(0)["hint_level"], 3);
  // The whole duration is the buyer's four-second sleep, so it must be counted under pauses and
  // not under requests or choosing.
  EXPECT_TRUE(
      log.contains("[SLOW] skill purchase (skill_buyer.buy) took 4.0s (turn 30) - skill list 0.0s, "
                   "choosing 0.0s, game "
                   "requests 0.0s (gain_skills x1 0.0s ; each includes its pacing delay), pauses "
                   "4.0s, state reload 0.0s"));
}

TEST_F(SkillPurchase, AFailedReloadKeepsTheBuyersStateAndTheBooking) {
  // The points are already spent when the reload throws, so the state from gain_skills, with 5
  // points left, has to survive.
  api.fail("load_career", game::CallStopped());
  EXPECT_EQ(buy()["data"]["chara_info"]["skill_point"], 5);
  EXPECT_EQ(status("skills_bought"), 1);
  EXPECT_TRUE(log.contains("Skill phase reload failure: "));
}

TEST_F(SkillPurchase, NothingIsSentWhileAnEventOrAMinigameWaitsAfterAStopOrWhenTheBuyerPasses) {
  // ScriptedBuyer overrides only the purchase and the attempts, so this answer to the bare state
  // comes from the inherited buyer logic.
  EXPECT_FALSE(skill_purchase_before_decision(runner, state));
  for (const DynValue& held :
       {R"({"chara_info": {"turn": 30}, "unchecked_event_array": [{"event_id": 5}]})"_json,
        R"({"chara_info": {"turn": 30, "playing_state": 6}})"_json}) {
    EXPECT_EQ(skill_purchase_buy(runner, reply_of(held), false), reply_of(held));
  }
  EXPECT_EQ(api.sent(), "");

  run_state.request_stop();
  // After a stop the caller gets its own state back unchanged, and the request log stays empty.
  EXPECT_EQ(buy(), state);
  EXPECT_EQ(api.sent(), "");
}

}  // namespace
}  // namespace velmor::career
