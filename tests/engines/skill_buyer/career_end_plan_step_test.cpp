// The career-end plan step, and through it the purchase that is resent once after a failure that
// may pass.
#include "engines/skill_buyer/career_end_steps.h"
#include "engines/skill_buyer/learned_shop.h"

namespace velmor::engines {
namespace {

using namespace roster::sample;
using testing::ElementsAre;
using testing::HasSubstr;

// Sends a career-end plan through the buyer to the strict shop. plan is declared before buyer
// because members are built in that order and the buyer's initializer uses it. The test keeps its
// own share of the pointer, so it can change the engine's answer between purchases. The usual shop
// has 500 points and hints for Glare, Surge and Lurk.
class CareerEndPlan : public testing::Test {
 protected:
  SkillStepOutcome buy(ShopApi& shop, const DynValue& settings = DynObject{}) {
    return career_end_plan_purchase(buyer, shop, shop.state(), settings);
  }
  // One result for each recorded attempt, in order, so that a failed request and its repeat can be
  // compared together.
  std::vector<DynValue> results() const {
    std::vector<DynValue> results;
    for (const DynValue& record : buyer.attempt_records()) results.push_back(record["result"]);
    return results;
  }

  CapturedLog log;
  std::shared_ptr<PlanStandIn> plan = std::make_shared<PlanStandIn>();
  LearnedSkillBuyer buyer{skills(), plan};
  ShopApi shop{gm_trainee(500, {kGlare, kSurge, kLurk})};
};

TEST_F(CareerEndPlan, BuysThePlanLessWhatMayNotBeBoughtNow) {
  // Breakaway has no hint here and the second Glare is a repeat, so two skills remain: 500 - 50 -
  // 180 = 270 points.
  plan->end_plan = Ids{kGlare, kBreakaway, kSurge, kGlare};
  const SkillStepOutcome outcome = buy(shop, R"({"learn_skill_blacklist": ["Lurk"]})"_json);
  EXPECT_THAT(shop.requests, ElementsAre(Ids{kGlare, kSurge}));
  EXPECT_EQ(outcome.bought, 2);
  EXPECT_EQ(outcome.state["data"]["chara_info"]["skill_point"], 270);
  // The blacklist gives names, but the engine is handed ids.
  EXPECT_THAT(plan->blocked, ElementsAre(kLurk));
  EXPECT_TRUE(log.contains(
      "GM-24: career-end skill 200032 skipped: Breakaway is not in this career's skill shop now"));
  EXPECT_EQ(results(),
            std::vector{R"({"result": "ok", "turn": 30, "count": 2, "attempt": 1})"_json});
}

TEST_F(CareerEndPlan, AnEngineWithoutAPlanBuysNothing) {
  // With no answer at all the step buys nothing and logs nothing. The exact log text below has
  // lines only for the failure and for the plan that is empty once Breakaway is struck out.
  EXPECT_EQ(buy(shop).bought, 0);
  plan->end_plan = Outcome<std::vector<i64>>(Failure{"GM-24 (career-end skills): no skill book"});
  EXPECT_EQ(buy(shop).bought, 0);
  plan->end_plan = Ids{kBreakaway};
  EXPECT_EQ(buy(shop).bought, 0);
  EXPECT_EQ(shop.sent(), "");
  EXPECT_EQ(log.text(),
            "[WARNING] GM-24 (career-end skills): no skill book; Velmor's skill buyer buys the "
            "career end\n"
            "GM-24: career-end skill 200032 skipped: Breakaway is not in this career's skill shop "
            "now\n");

  // Without a career to plan for, the engine is not asked at all.
  career_end_plan_purchase(buyer, shop, R"({"chara_info": {}})"_json, DynObject{});
  EXPECT_EQ(plan->end_asks, 3);
}

TEST_F(CareerEndPlan, ABusyGameIsAskedOnceMoreForWhatTheCareerHasNotLearned) {
  plan->end_plan = Ids{kGlare, kSurge};
  shop.purchase_troubles = {Trouble::Busy};
  const SkillStepOutcome outcome = buy(shop);
  EXPECT_EQ(shop.sent(), "gain_skills load_career gain_skills");
  // The shop notes a request here only once it gets as far as selling, so the busy one shows in
  // sent() but not in this list.
  EXPECT_THAT(shop.requests, ElementsAre(Ids{kGlare, kSurge}));
  EXPECT_EQ(outcome.bought, 2);
  // The failure is booked too, each result with its attempt number.
  EXPECT_EQ(results(),
            (std::vector{R"({"result": "failed", "turn": 30,
                             "error": "API error 208 (busy) returned on gain_skills",
                             "attempt": 1})"_json,
                         R"({"result": "ok", "turn": 30, "count": 2, "attempt": 2})"_json}));
  EXPECT_TRUE(log.contains(
      "[WARNING] GM-24: career-end skill purchase failed (attempt 1 of 2): API error 208 (busy) "
      "returned on gain_skills; the career was read again (0 of the plan already learned) and "
      "[200052, 200022] is sent once more"));
  EXPECT_TRUE(log.contains(
      "GM-24: career-end skill purchase [200052, 200022] went through on attempt 2 of 2"));
}

TEST_F(CareerEndPlan, ALostReplyIsNotBoughtAgain) {
  plan->end_plan = Ids{kGlare, kSurge};
  shop.purchase_troubles = {Trouble::LostReply};
  const SkillStepOutcome outcome = buy(shop);
  EXPECT_EQ(shop.sent(), "gain_skills load_career");
  // The reply was lost, so the count and the points come from the career read again: both skills
  // are learned and 500 - 230 = 270 points are left. No second attempt is booked.
  EXPECT_EQ(outcome.bought, 2);
  EXPECT_EQ(outcome.state["data"]["chara_info"]["skill_point"], 270);
  EXPECT_EQ(buyer.attempt_records().size(), 1);
  EXPECT_TRUE(log.contains(
      "[WARNING] GM-24: career-end skill purchase answered Network error on "
      "single_mode/gain_skills: the connection was closed (attempt 1 of 2), but the career read "
      "again shows the rest of the plan learned (2) or no longer on offer: nothing is resent"));
}

TEST_F(CareerEndPlan, WhatCanNoLongerBeBoughtIsNotResent) {
  plan->end_plan = Ids{kGlare, kSurge};
  // Down fails before the sale, so nothing is learned, and only Surge can still be bought when the
  // career is read again.
  shop.purchase_troubles = {Trouble::Down};
  // The hint of Glare is gone by the time the career is read again.
  shop.after_trouble = [](DynValue& chara) {
    chara.slot("skill_tips_array")
        .ensure_array()
        .erase(chara.slot("skill_tips_array").ensure_array().begin());
  };
  EXPECT_EQ(buy(shop).bought, 1);
  EXPECT_THAT(shop.requests, ElementsAre(Ids{kSurge}));
  EXPECT_TRUE(log.contains(
      "GM-24: career-end skill 200052 not resent: Glare is not in this career's skill shop now"));
}

TEST_F(CareerEndPlan, GivesUpOnARefusalASecondFailureOrACareerThatCannotBeRead) {
  struct Case {
    std::deque<Trouble> troubles;
    int failed_reads;
    bool reads_bare;
    std::string sent;
    std::string line;
  };
  // A refusal ends the step at once, with no read and no repeat. After a busy answer the repeat
  // needs a career that can be read; a read that throws and one without a chara_info both rule it
  // out. Two busy answers use up both attempts.
  const Case cases[] = {
      {{Trouble::Refused},
       0,
       false,
       "gain_skills",
       "[WARNING] GM-24: career-end skill purchase failed: API error 205 on "
       "single_mode/gain_skills; Velmor's skill buyer buys the career end"},
      // The last request may have gone through on its way: the career is read back.
      {{Trouble::Busy, Trouble::Busy},
       0,
       false,
       "gain_skills load_career gain_skills load_career",
       "[WARNING] GM-24: career-end skill purchase failed (attempt 2 of 2): API error 208 (busy) "
       "returned on gain_skills; Velmor's skill buyer buys the career end"},
      {{Trouble::Busy},
       1,
       false,
       "gain_skills load_career",
       "[WARNING] GM-24: career-end skill purchase failed: API error 208 (busy) returned on "
       "gain_skills; the career could not be read again, so it is not resent - Velmor's skill "
       "buyer buys the career end"},
      {{Trouble::Busy}, 0, true, "gain_skills load_career", "the career could not be read again"}};
  for (const Case& c : cases) {
    // Each case has a fresh shop, while the buyer and the log carry over, so the line is looked
    // for within the gathered text.
    ShopApi game(gm_trainee(500, {kGlare}));
    game.purchase_troubles = c.troubles;
    game.failed_reads = c.failed_reads;
    game.reads_bare = c.reads_bare;
    plan->end_plan = Ids{kGlare};
    const SkillStepOutcome outcome = buy(game);
    EXPECT_EQ(game.sent(), c.sent);
    EXPECT_EQ(outcome.bought, 0);
    // Nothing was sold in these cases, so the returned state must still be the shop's career. A
    // bare read must not take its place.
    EXPECT_EQ(outcome.state, game.state());
    EXPECT_THAT(log.text(), HasSubstr(c.line));
  }
}

}  // namespace
}  // namespace velmor::engines
