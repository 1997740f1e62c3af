/*
 * Drives whole purchases through LearnedSkillBuyer and checks who gets to buy, and when. At the
 * end of a Grand Masters career with a plan ready, the list comes first, then the engine's plan,
 * then the standard buyer, each spending from what the one before left. Where the plan cannot be
 * used, the standard buyer takes over.
 */
#include "engines/skill_buyer/learned_skill_buyer.h"

#include "engines/skill_buyer/learned_shop.h"

namespace velmor::engines {
namespace {

using namespace roster::sample;
using testing::ElementsAre;

// Keeps the tests from waiting: no sleep, and the low bound in place of a random draw.
struct NoPauses : roster::PurchaseClock {
  void sleep_seconds(double) override {}
  double uniform(double low, double) override { return low; }
};

class LearnedCareerEnd : public testing::Test {
 protected:
  roster::PurchaseResult buy(ShopApi& shop, bool at_career_end = true) {
    return buyer.purchase({shop, pauses}, shop.state(), list, at_career_end);
  }

  CapturedLog log;
  std::shared_ptr<PlanStandIn> plan = std::make_shared<PlanStandIn>();
  LearnedSkillBuyer buyer{skills(), plan};
  NoPauses pauses;
  const DynValue list = R"({"skillAssignments": {"Glare": 1, "Lurk": 2}})"_json;
};

TEST_F(LearnedCareerEnd, TheListThenThePlanThenTheStandardBuyer) {
  ShopApi shop(gm_trainee(600, {kGlare, kSurge, kLurk}));
  plan->end_plan = Ids{kSurge};
  const roster::PurchaseResult result = buy(shop);
  // Only priority 1 of the list is bought ahead of the plan; Lurk, at priority 2, waits for the
  // standard buyer. After Glare and Surge 600 - 50 - 180 = 370 points remain, and Lurk and Poise
  // together take 250 of them.
  EXPECT_THAT(shop.requests, ElementsAre(Ids{kGlare}, Ids{kSurge}, Ids{kLurk}, Ids{kPoise}));
  EXPECT_EQ(result.bought, 4);
  EXPECT_EQ(result.state["data"]["chara_info"]["skill_point"], 120);
  // The career code books every request of the purchase.
  EXPECT_EQ(buyer.attempts().size(), 4);
}

TEST_F(LearnedCareerEnd, DuringTheCareerOnlyThePurchaseBeforeTheDecisionBuys) {
  ShopApi shop(gm_trainee(600, {kGlare}));
  const roster::PurchaseResult result = buy(shop, false);
  EXPECT_EQ(result.bought, 0);
  EXPECT_EQ(result.state, shop.state());
  EXPECT_EQ(shop.sent(), "");
}

TEST_F(LearnedCareerEnd, OtherCareersAndEnginesWithoutAPlanHaveTheStandardBuyer) {
  plan->end_plan = Ids{kSurge};
  DynValue other = gm_trainee(600, {kGlare, kSurge});
  other.set("scenario_id", 4);
  ShopApi ura(other);
  buy(ura);
  // The same buyer goes on to a second career, so it is reset in between.
  buyer.career_reset();
  plan->ready = false;
  ShopApi unplanned(gm_trainee(600, {kGlare, kSurge}));
  buy(unplanned);
  EXPECT_EQ(plan->end_asks, 0);
  // The standard buyer takes the list first, then what is worth most.
  EXPECT_EQ(ura.requests, unplanned.requests);
  EXPECT_EQ(ura.requests.front(), Ids{kGlare});
}

TEST_F(LearnedCareerEnd, ACareerThatCannotBeReadBackIsLeftToTheStandardBuyer) {
  ShopApi shop(gm_trainee(600, {kGlare, kSurge}));
  plan->end_plan = Ids{kSurge};
  // The Skills-to-Buy purchase goes through, but neither its reply nor the career shows it.
  shop.replies_bare = true;
  shop.reads_bare = true;
  const roster::PurchaseResult result = buy(shop);
  EXPECT_EQ(plan->end_asks, 0);
  EXPECT_TRUE(
      log.contains("[WARNING] GM-24: the career could not be read after the Skills-to-Buy "
                   "purchase; Velmor's skill buyer buys the career end"));
  EXPECT_EQ(shop.requests.front(), Ids{kGlare});
  EXPECT_GE(result.bought, 1);
}

}  // namespace
}  // namespace velmor::engines
