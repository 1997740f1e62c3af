/*
 * Runs the purchases of a career's end against a scripted shop that records the requests it
 * receives. The fixture's buy hands the shop's current state to skills_to_buy_step, and the tests
 * compare the requests sent, the outcome with its count and state, and the buyer's own records and
 * log. Troubles queued on the shop make a purchase fail or lose its reply. The buyer keeps what it
 * learned between calls, so a refusal met in standard_purchase still holds in a later buy.
 */
#include "engines/skill_buyer/career_end_steps.h"
#include "engines/skill_buyer/learned_shop.h"
#include "engines/skill_buyer/purchase_attempt.h"

namespace velmor::engines {
namespace {

using namespace roster::sample;
using testing::ElementsAre;
using testing::IsEmpty;

class SkillsToBuyStep : public testing::Test {
 protected:
  // The state is read from the shop at the moment of the call, so a test has to change shop.chara
  // before it calls buy.
  SkillStepOutcome buy(ShopApi& shop, const DynValue& preset) {
    return skills_to_buy_step(buyer, shop, shop.state(), preset);
  }

  CapturedLog log;
  // The initialiser of buyer uses plan, so plan must stay declared above it: members are
  // initialised in the order of their declaration.
  std::shared_ptr<PlanStandIn> plan = std::make_shared<PlanStandIn>();
  LearnedSkillBuyer buyer{skills(), plan};
  // Surge alone has priority 2, which gives the tests a skill that this step must leave to later
  // ones.
  const DynValue list = R"({"skillAssignments": {"Glare": 1, "Lurk": 1, "Breakaway": 1,
                                                "Surge": 2}})"_json;
};

TEST_F(SkillsToBuyStep, BuysTheFirstPriorityCheapestFirstAsFarAsThePointsReach) {
  // Breakaway and Lurk cost the same: the lower id goes first, and Lurk no longer fits.
  ShopApi shop(gm_trainee(200, {kGlare, kLurk, kBreakaway, kSurge}));
  const SkillStepOutcome outcome = buy(shop, list);
  // Both skills travel in one request: the list of requests has a single element that holds two
  // ids.
  EXPECT_THAT(shop.requests, ElementsAre(Ids{kGlare, kBreakaway}));
  EXPECT_EQ(outcome.bought, 2);
  EXPECT_TRUE(outcome.state_ok);
  // Glare and Breakaway cost 150 of the 200 points together. The 50 left are less than the price
  // of Lurk, which equals that of Breakaway.
  EXPECT_EQ(outcome.state["data"]["chara_info"]["skill_point"], 50);
  EXPECT_TRUE(log.contains("bought Breakaway first: it is priority 1 on your Skills-to-Buy list"));

  // However many points are left, the second priority waits for the later steps.
  ShopApi rich(gm_trainee(2000, {kGlare, kLurk, kBreakaway, kSurge}));
  buy(rich, list);
  EXPECT_THAT(rich.requests, ElementsAre(Ids{kGlare, kBreakaway, kLurk}));
}

TEST_F(SkillsToBuyStep, SendsNothingWithoutAListOrPoints) {
  // The first preset has a blacklist but no skillAssignments, so there is no priority to buy from;
  // the second case has the list but no points.
  const std::pair<DynValue, DynValue> cases[] = {
      {gm_trainee(500, {kGlare}), R"({"learn_skill_blacklist": ["Surge"]})"_json},
      {gm_trainee(0, {kGlare}), list},
      {gm_trainee(500, {kSurge}), list},  // nothing of the first priority on offer
  };
  for (const auto& [chara, preset] : cases) {
    ShopApi shop(chara);
    const SkillStepOutcome outcome = buy(shop, preset);
    EXPECT_EQ(outcome.bought, 0);
    EXPECT_EQ(outcome.state, shop.state());
    EXPECT_EQ(shop.sent(), "");
  }
}

TEST_F(SkillsToBuyStep, AFailedPurchaseIsNotRepeated) {
  ShopApi shop(gm_trainee(500, {kGlare}));
  // One refusal is queued, so a repeated attempt would show up as a second gain_skills in sent().
  shop.purchase_troubles = {Trouble::Refused};
  const SkillStepOutcome outcome = buy(shop, list);
  EXPECT_EQ(shop.sent(), "gain_skills");
  EXPECT_EQ(outcome.bought, 0);
  EXPECT_EQ(outcome.state, shop.state());
  // A failed attempt is recorded as well, with the turn and the error text in place of a count.
  EXPECT_EQ(buyer.attempt_records()[0]["result"],
            R"({"result": "failed", "turn": 30,
                "error": "API error 205 on single_mode/gain_skills"})"_json);
  EXPECT_TRUE(
      log.contains("[WARNING] Skills-to-Buy: the purchase of [200052] failed: API error 205 "
                   "on single_mode/gain_skills; the career end goes on without it"));
}

// The skill was bought although its reply did not arrive. The step therefore loads the career,
// finds Glare there, counts it as bought and returns the state it read, so the skill is not taken
// for a failure.
TEST_F(SkillsToBuyStep, APurchaseWhoseReplyWasLostIsReadBack) {
  ShopApi shop(gm_trainee(500, {kGlare}));
  shop.purchase_troubles = {Trouble::LostReply};
  const SkillStepOutcome outcome = buy(shop, list);
  EXPECT_EQ(shop.sent(), "gain_skills load_career");
  EXPECT_EQ(outcome.bought, 1);
  EXPECT_EQ(outcome.state, shop.state());
  EXPECT_TRUE(buyer.career_purchases().bought_skills.contains(kGlare));
}

TEST_F(SkillsToBuyStep, ATurnThatIsNoWholeNumberIsSentAsZero) {
  ShopApi shop(gm_trainee(500, {kGlare}));
  shop.chara.set("turn", 3.5);
  buy(shop, list);
  EXPECT_EQ(shop.calls.back().arguments["current_turn"], 0);
}

TEST_F(SkillsToBuyStep, ASkillTheGameRefusedLeavesItsPointsToTheNext) {
  // Waits take no time and a random value is the lower bound, so the retries of standard_purchase
  // run at once and the same way each time.
  struct NoPauses : roster::PurchaseClock {
    void sleep_seconds(double) override {}
    double uniform(double low, double) override { return low; }
  } pauses;
  ShopApi shop(gm_trainee(150, {kGlare}));
  // Enough refusals in a row for standard_purchase to give up on Glare and mark it as refused for
  // the career, which the assertion below makes sure of before the real check starts.
  shop.purchase_troubles.assign(50, Trouble::Refused);
  buyer.standard_purchase({shop, pauses}, shop.state(),
                          R"({"skillAssignments": {"Glare": 1}})"_json, true);
  ASSERT_TRUE(buyer.refused_this_career().contains(kGlare));

  // The shop accepts purchases again, so it is the remembered refusal, and not a new one, that
  // keeps Glare out of the request. Its points go to Breakaway, which is on offer from here on.
  shop.purchase_troubles.clear();
  add_hint(shop.chara, kBreakaway, 1, 0);
  buy(shop, list);
  EXPECT_THAT(shop.requests, ElementsAre(Ids{kBreakaway}));
  EXPECT_TRUE(
      log.contains("Skills-to-Buy: Glare not bought first: the game refused Glare this career"));
}

TEST_F(SkillsToBuyStep, TheRecordOfAnAttemptListsItsSkillsThrice) {
  ShopApi shop(gm_trainee(500, {kGlare}));
  // There is no name to be had for id 123, so its item leaves the name member out instead of
  // holding an empty one.
  const Ids ids{kGlare, 123};
  purchase_attempt(buyer, shop, ids, 30);
  const DynValue items = R"([{"skill_id": 200052, "level": 1, "name": "Glare"},
                             {"skill_id": 123, "level": 1}])"_json;
  EXPECT_EQ(buyer.attempt_records()[0],
            (DynObject{{"turn", 30},
                       {"selected", items},
                       {"attempt", items},
                       {"payload", items},
                       {"result", R"({"result": "ok", "turn": 30, "count": 2})"_json}}));
}

TEST_F(SkillsToBuyStep, APurchaseIsReadBackFromItsReplyOrTheCareer) {
  ShopApi shop(gm_trainee(500));
  const DynValue state = shop.state();
  const DynValue bought = R"({"turn": 30, "skill_point": 1})"_json;

  // A trainee in the reply settles the state without another read, and one found at the top of the
  // reply is moved under data, where the rest of the code looks for it.
  const SkillStepOutcome top =
      state_after_purchase(shop, state, DynObject{{"chara_info", bought}}, 1);
  EXPECT_EQ(top.state["data"]["chara_info"], bought);
  EXPECT_EQ(shop.sent(), "");

  // From here the reply is empty, so the new trainee can only come from reading the career.
  shop.chara = bought;
  const SkillStepOutcome read = state_after_purchase(shop, state, DynObject{}, 1);
  EXPECT_EQ(read.state["data"]["chara_info"], bought);
  EXPECT_TRUE(read.state_ok);

  // When that read fails too, the old state is returned and the count of 2 stands, because the
  // purchase itself went through; state_ok false tells the caller that the state is out of date.
  shop.failed_reads = 1;
  const SkillStepOutcome lost = state_after_purchase(shop, state, DynObject{}, 2);
  EXPECT_EQ(lost.state, state);
  EXPECT_EQ(lost.bought, 2);
  EXPECT_FALSE(lost.state_ok);
}

}  // namespace
}  // namespace velmor::engines
