#include "engines/skill_buyer/turn_purchase.h"
#include "engines/skill_buyer/learned_shop.h"

namespace velmor::engines {
namespace {

using namespace roster::sample;
using testing::ElementsAre;
using testing::IsEmpty;

// Keeps the tests fast and repeatable: no real waiting, and the lower bound for each random value.
struct NoPauses : roster::PurchaseClock {
  void sleep_seconds(double) override {}
  double uniform(double low, double) override { return low; }
};

class TurnPurchase : public testing::Test {
 protected:
  std::optional<roster::PurchaseResult> buy(const DynValue& preset = DynObject{}) {
    return buyer.purchase_before_decision({shop, pauses}, shop.state(), preset);
  }

  CapturedLog log;
  std::shared_ptr<PlanStandIn> plan = std::make_shared<PlanStandIn>();
  LearnedSkillBuyer buyer{skills(), plan};
  ShopApi shop{gm_trainee(500, {kGlare, kSurge, kLurk})};
  NoPauses pauses;
};

TEST_F(TurnPurchase, BuysThePlanOnceATurnEachSkillOnce) {
  // Surge stands in both groups but is sent once, in its first place, which makes three skills and
  // not four.
  plan->turn_plan = SkillGroups{{kGlare, kSurge}, {kSurge, kLurk}};
  const auto bought = buy();
  ASSERT_TRUE(bought);
  EXPECT_EQ(bought->bought, 3);
  EXPECT_THAT(shop.requests, ElementsAre(Ids{kGlare, kSurge, kLurk}));
  EXPECT_EQ(buyer.attempts().back()["result"]["count"], 3);

  // The purchase closed turn 30, so this call returns before it reaches the plan and the number of
  // questions stays 1.
  EXPECT_FALSE(buy());
  EXPECT_EQ(plan->turn_asks, 1);
  shop.chara.set("turn", 31);
  plan->turn_plan.reset();
  EXPECT_FALSE(buy());
  EXPECT_FALSE(buy());
  EXPECT_EQ(plan->turn_asks, 3);  // a turn without a plan asks again
}

TEST_F(TurnPurchase, HandsTheEngineThePresetsRulesFirst) {
  // An empty plan is enough, because this test looks at the rules handed over and not at a
  // purchase.
  plan->turn_plan = SkillGroups{};
  buy(R"({"learn_skill_blacklist": ["Lurk"],
          "skillAssignments": {"Surge": 2, "Glare": 1, "Poise": 2}})"_json);
  EXPECT_THAT(plan->blocked, ElementsAre(kLurk));
  // Groups follow the priority number and not the order in the preset: Surge is written first but
  // lands in the second group, together with Poise.
  EXPECT_EQ(plan->priorities, (SkillGroups{{kGlare}, {kSurge, kPoise}}));

  // A new turn is needed for a new question. With an empty preset the earlier rules must be
  // cleared, or Lurk would stay blocked.
  shop.chara.set("turn", 31);
  buy();
  EXPECT_THAT(plan->blocked, IsEmpty());
  EXPECT_THAT(plan->priorities, IsEmpty());
}

TEST_F(TurnPurchase, ARefusedGroupIsSkippedWhole) {
  // The shop does not offer Breakaway. Glare is on offer, yet it falls with its group, since a
  // group is bought whole or not at all.
  plan->turn_plan = SkillGroups{{kGlare, kBreakaway}, {kSurge}};
  buy();
  EXPECT_THAT(shop.requests, ElementsAre(Ids{kSurge}));
  EXPECT_TRUE(
      log.contains("GM-24: skill purchase [200052, 200032] skipped: Breakaway is not in "
                   "this career's skill shop now"));

  // Nothing left to buy: no request, and the engine is not asked again this turn.
  shop.chara.set("turn", 31);
  plan->turn_plan = SkillGroups{{kBreakaway}};
  EXPECT_FALSE(buy());
  EXPECT_FALSE(buy());
  EXPECT_EQ(plan->turn_asks, 2);
  EXPECT_EQ(shop.requests.size(), 1);
}

TEST_F(TurnPurchase, AFailedPurchaseHasTheCareerReadAgain) {
  plan->turn_plan = SkillGroups{{kGlare}};
  shop.purchase_troubles = {Trouble::Down};
  const auto bought = buy();
  ASSERT_TRUE(bought);
  // A failed purchase still gives a result, with a count of 0 and the career as read again, so the
  // caller goes on from a fresh state.
  EXPECT_EQ(bought->bought, 0);
  EXPECT_EQ(bought->state, shop.state());
  EXPECT_TRUE(buyer.state_reread());
  EXPECT_TRUE(
      log.contains("[WARNING] GM-24: skill purchase at turn 30 failed: Network error on "
                   "single_mode/gain_skills: the connection was closed; the career is read "
                   "again and goes on"));
}

TEST_F(TurnPurchase, AnEngineErrorLeavesTheTurnToTheStandardBuyer) {
  plan->turn_plan = Outcome<SkillGroups>(Failure{"GM-24 (skills): no skill book"});
  const auto bought = buy(R"({"learn_skill_threshold": 1})"_json);
  ASSERT_TRUE(bought);
  EXPECT_GT(bought->bought, 0);
  EXPECT_TRUE(
      log.contains("[WARNING] GM-24 (skills): no skill book; Velmor's skill buyer buys "
                   "this turn"));
}

TEST_F(TurnPurchase, OnlyAWholeTurnOfAPlannedCareerIsPlanned) {
  plan->turn_plan = SkillGroups{{kGlare}};
  // The member is set after the trainee is built, so each case differs from a plannable trainee in
  // exactly one value.
  const auto with = [](std::string_view key, DynValue value) {
    DynValue chara = gm_trainee(500, {kGlare});
    chara.set(key, std::move(value));
    return chara;
  };
  for (DynValue chara : {with("turn", 30.5), with("scenario_id", 4), with("scenario_id", "5")}) {
    shop.chara = chara;
    EXPECT_FALSE(buy());
  }
  // Now the trainee is fine and the plan is not ready. The count of 0 below shows that these
  // checks come before the plan is asked at all.
  plan->ready = false;
  shop.chara = gm_trainee(500, {kGlare});
  EXPECT_FALSE(buy());
  EXPECT_EQ(plan->turn_asks, 0);
  EXPECT_EQ(shop.sent(), "");
}

}  // namespace
}  // namespace velmor::engines
