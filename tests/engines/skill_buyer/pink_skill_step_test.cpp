/*
 * Checks the step that buys base skills so that they can evolve at the career end. A test sets
 * which skills open an evolution, what it gains and whether its conditions are met, and the step
 * turns these candidates into a request to the strict shop. Free places for evolutions, points and
 * settings limit the choice. A busy answer leads to a read of the career and one repeat.
 */
#include <map>

#include "engines/skill_buyer/career_end_steps.h"
#include "engines/skill_buyer/learned_shop.h"
#include "roster/skill_purchase/skill_evolutions.h"

namespace velmor::engines {
namespace {

using namespace roster::sample;
using testing::ElementsAre;
using testing::IsEmpty;

// Each base skill evolves into its id + 1000000, with a gain and conditions of the test's choice.
struct TestEvolutions final : roster::SkillEvolutions {
  struct Opening {
    i64 gain = 0;
    bool met = true;
  };

  roster::EvolutionMarks marks(const DynValue&, const DynValue&) const override { return {}; }
  std::optional<roster::EvolutionGain> gain_of(const DynValue&, const DynValue&, i64,
                                               const std::vector<i64>&) const override {
    return std::nullopt;
  }
  bool evolution_enabled(const DynValue&, const DynValue& settings) const override {
    // Only an explicit false switches evolutions off; a missing or non-boolean value leaves them
    // on.
    return !settings["evolve_skills"].is_bool() || settings["evolve_skills"].truthy();
  }
  size_t ready_evolutions(const DynValue&) const override { return ready; }
  // Offers the entries that have an opening and are not bought yet, in the order of entries, so
  // the ranking the tests expect has to come from the step itself.
  std::vector<roster::PinkCandidate> pink_candidates(const roster::SkillTable&,
                                                     const roster::SkillEntries& entries,
                                                     const roster::SkillIds& bought,
                                                     const DynValue&) const override {
    std::vector<roster::PinkCandidate> candidates;
    for (const roster::SkillEntry& entry : entries) {
      const auto opening = openings.find(entry.skill_id);
      if (opening == openings.end() || bought.contains(entry.skill_id)) continue;
      candidates.push_back({entry, entry.skill_id + 1'000'000, opening->second.gain,
                            opening->second.met, entry.cost});
    }
    return candidates;
  }
  std::string evolved_skill_name(i64 id) const override { return "Pink " + std::to_string(id); }

  std::map<i64, Opening> openings;
  size_t ready = 0;
};

class PinkSkills : public testing::Test {
 protected:
  // evolutions is passed by pointer at each call, so a test may change openings and ready between
  // purchases.
  SkillStepOutcome buy(ShopApi& shop, const DynValue& settings = DynObject{}) {
    return pink_skill_purchase(buyer, shop, &evolutions, shop.state(), settings);
  }

  CapturedLog log;
  LearnedSkillBuyer buyer{skills(), std::make_shared<PlanStandIn>()};
  TestEvolutions evolutions;
};

TEST_F(PinkSkills, BuysAtMostTwoEvolutionsTheSureAndTheGreatFirst) {
  // Surge 180 SP and Breakaway 100 SP open evolutions worth 300; Glare's, worth more, may not come.
  evolutions.openings = {{kSurge, {300}}, {kBreakaway, {300}}, {kGlare, {900, false}}};
  ShopApi shop(gm_trainee(300, {kGlare, kSurge, kBreakaway}));
  const SkillStepOutcome outcome = buy(shop);
  // Both gain 300, and the cheaper one goes first. Together they cost 280 of the 300 points, which
  // leaves 20.
  EXPECT_THAT(shop.requests, ElementsAre(Ids{kBreakaway, kSurge}));
  EXPECT_EQ(outcome.bought, 2);
  EXPECT_EQ(outcome.state["data"]["chara_info"]["skill_point"], 20);
  EXPECT_TRUE(
      log.contains("Pink skills: bought Breakaway first (100 SP) so Pink 1200032 can "
                   "evolve at the career end (aim for pink skills is on)."));

  // With one evolution ready, one more is all the career end can take.
  evolutions.ready = 1;
  buyer.career_reset();
  ShopApi one(gm_trainee(300, {kGlare, kSurge, kBreakaway}));
  buy(one);
  EXPECT_THAT(one.requests, ElementsAre(Ids{kBreakaway}));
}

TEST_F(PinkSkills, ADearCandidateIsPassedOverForACheaperOne) {
  // Surge costs 180 and does not fit in 150 points, although it is sure and gains more; Glare at
  // 50 does. Its unmet conditions show in the wording of the log line.
  evolutions.openings = {{kSurge, {500}}, {kGlare, {100, false}}};
  ShopApi shop(gm_trainee(150, {kGlare, kSurge}));
  buy(shop);
  EXPECT_THAT(shop.requests, ElementsAre(Ids{kGlare}));
  EXPECT_TRUE(
      log.contains("Pink skills: bought Glare first (50 SP) so Pink 1200052 can evolve at "
                   "the career end if its last conditions are met (aim for pink skills is "
                   "on)."));
}

TEST_F(PinkSkills, NothingIsSentUnlessTheCareerAimsForPinkSkills) {
  evolutions.openings = {{kSurge, {500}}};
  const auto trainee_with = [](std::string_view key, DynValue value) {
    DynValue chara = gm_trainee(500, {kSurge});
    chara.set(key, std::move(value));
    return chara;
  };
  // Each pair changes one thing that stops the step: another scenario, evolutions off, a target of
  // 0, no points, or points that are not a number.
  const std::pair<DynValue, DynValue> cases[] = {
      {trainee_with("scenario_id", 4), DynObject{}},
      {gm_trainee(500, {kSurge}), R"({"evolve_skills": false})"_json},
      {gm_trainee(500, {kSurge}), R"({"evolve_target": 0})"_json},
      {trainee_with("skill_point", 0), DynObject{}},
      {trainee_with("skill_point", "many"), DynObject{}}};
  for (const auto& [chara, settings] : cases) {
    ShopApi shop(chara);
    EXPECT_EQ(buy(shop, settings).bought, 0);
    EXPECT_EQ(shop.sent(), "");
  }
  // Two ready evolutions already fill both places, so Surge is not bought though 500 points would
  // pay for it.
  evolutions.ready = 2;
  ShopApi full(gm_trainee(500, {kSurge}));
  buy(full);
  EXPECT_EQ(full.sent(), "");

  // Points as numeric text are points all the same.
  evolutions.ready = 0;
  ShopApi text(trainee_with("skill_point", "500"));
  // A null target does not stop the purchase, unlike the 0 above.
  buy(text, R"({"evolve_target": null})"_json);
  EXPECT_THAT(text.requests, ElementsAre(Ids{kSurge}));
}

TEST_F(PinkSkills, ABusyGameIsAskedOnceMoreAndTheLinesWaitForThePurchase) {
  evolutions.openings = {{kSurge, {500}}};
  ShopApi shop(gm_trainee(500, {kSurge}));
  shop.purchase_troubles = {Trouble::Busy};
  const SkillStepOutcome outcome = buy(shop);
  EXPECT_EQ(shop.sent(), "gain_skills load_career gain_skills");
  EXPECT_EQ(outcome.bought, 1);
  const std::string text = log.text();
  const size_t resent = text.find("and [200022] is sent once more");
  const size_t bought = text.find("Pink skills: bought Surge first (180 SP)");
  const size_t through =
      text.find("Pink skills: the purchase of [200022] went through on attempt 2 of 2");
  // The positions fix the order of the log: repeat, bought skill, success. find gives npos, the
  // largest size_t, for a missing line, so the two comparisons together with the check on through
  // prove that all three lines are there.
  EXPECT_LT(resent, bought);
  EXPECT_LT(bought, through);
  EXPECT_NE(through, std::string::npos);
}

}  // namespace
}  // namespace velmor::engines
