/*
 * Checks which skills are bought with a given number of points and in what order. The shared
 * fixture book and hinted() set the prices; the planners then work on that skill state, from the
 * best set within a budget to the velocity list and the numbered options built on them. The last
 * test goes through a whole simulator state, where a memo of the last look decides whether a
 * purchase is worth asking about and skill_purchase finally spends the points.
 */
#include "engines/simulator/skill_plan.h"

#include <set>

#include "engines/gm_world/gm_world_model.h"
#include "engines/simulator/skill_book_fixture.h"
#include "engines/simulator/skill_options.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

using namespace skill_fixture;

constexpr i64 kEvolved = 110000001;

// Hints open the gold pair (and with it the whole group at its own prices) and the pace skill.
SimSkills hinted() {
  SimSkills s = fresh();
  s.hint_levels[1] = 1;  // gold 180, double 110, circle 100
  s.hint_levels[2] = 1;  // pace 81, worth 559 to a trainee with aptitude A
  return s;
}

// The pace skill evolves for card 77 when condition 1 or 2 holds, and condition 3.
SkillBook evolving_book() {
  SkillBook b = book();
  SkillBookSkill evolved = skill(kEvolved, 40, 1, 7, 0, -1, 3);
  b.skills.push_back(evolved);
  // Conditions a and b share group 1 and c stands alone in group 2: one of each group has to hold.
  // The evolution covers these three, belongs to card 77 and leads from skill 4 to the new skill
  // 5, which is worth 700.
  b.conditions = {{"a", 1, 1, 0, 0, 0}, {"b", 2, 1, 0, 0, 0}, {"c", 3, 2, 0, 0, 0}};
  b.evolutions = {{0, 3, 77, 0, 5, 4}};
  return b;
}

SkillTrainee card77() {
  SkillTrainee t = trainee(3, 7);
  t.card_id = 77;
  return t;
}

// A group counts with its highest tier only, not with the sum. With 400 points, circle, double
// circle and pace cost 100 + 110 + 81 = 291 for 200 + 559 = 759. The gold group alone would take
// 390 for 300. With 500 points both fit, at 471.
TEST(SkillPlan, TheBestSetWithinTheBudgetBuysTiersFirst) {
  const SkillBook b = book();
  SkillPlanScratch scratch;
  struct Case {
    i64 budget;
    std::vector<i64> ids;
    i64 value, cost;
  };
  for (const Case& c : std::vector<Case>{{0, {}, 0, 0},
                                         {-5, {}, 0, 0},
                                         {400, {kCircle, kDouble, kPace}, 759, 291},
                                         {500, {kCircle, kDouble, kGold, kPace}, 859, 471}}) {
    const SkillPlan plan = skill_purchase_plan(hinted(), b, trainee(3, 7), c.budget, {}, scratch);
    EXPECT_EQ(plan.buy_ids, c.ids) << c.budget;
    EXPECT_EQ(plan.value, c.value);
    EXPECT_EQ(plan.score, c.value * 1000);
    EXPECT_EQ(plan.cost, c.cost);
    EXPECT_TRUE(plan.evolution_indices.empty());
  }
  SimSkills s = hinted();
  s.learned[3] = 1;  // the gold: nothing in its group is worth buying any more
  EXPECT_EQ(skill_purchase_plan(s, b, trainee(3, 7), 500, {}, scratch).buy_ids,
            std::vector<i64>{kPace});
}

// The budget of 81 is exactly the price of the pace skill, so the evolution adds its value without
// a price of its own. The score counts both: (559 + 141) x 1000.
TEST(SkillPlan, AnEvolutionWhoseConditionsHoldCountsForItsBase) {
  const SkillBook b = evolving_book();
  SkillPlanScratch scratch;
  const std::set<i64> met{2, 3};
  const EvolutionTest test = [&](i64 id) { return met.contains(id); };
  SimSkills s = hinted();
  s.hint_levels[1] = 0;  // only the pace skill is on offer
  const SkillPlan plan = skill_purchase_plan(s, b, card77(), 81, test, scratch);
  EXPECT_EQ(plan.buy_ids, std::vector<i64>{kPace});
  EXPECT_EQ(plan.value, 559);
  EXPECT_EQ(plan.evolution_gain, 700 - 559);
  EXPECT_EQ(plan.score, 700000);
  EXPECT_EQ(plan.evolution_indices, std::vector<i64>{0});

  const EvolutionTest only_first = [](i64 id) { return id == 1; };  // number 2 fails
  EXPECT_EQ(skill_purchase_plan(s, b, card77(), 81, only_first, scratch).evolution_gain, 0);
  EXPECT_EQ(skill_purchase_plan(s, b, trainee(3, 7), 81, test, scratch).evolution_gain, 0);

  // With the base learned, the evolution is planned even on a budget of 0, and only the difference
  // of 141 is scored.
  s.learned[4] = 1;  // learned already: the evolution is what remains to gain
  const SkillPlan learned = skill_purchase_plan(s, b, card77(), 0, test, scratch);
  EXPECT_TRUE(learned.buy_ids.empty());
  EXPECT_EQ(learned.score, 141000);
  EXPECT_EQ(learned.evolution_indices, std::vector<i64>{0});
}

// Only the gold raises velocity at first, and the tiers below it have to be paid too: 180 + 110 +
// 100 = 390. One more hint level would lower that to 349. A pick stays on the list when the points
// fall short and is only marked as not fitting.
TEST(VelocityList, TheCheapestVelocityPurchasePerGroup) {
  SkillBook b = book();
  SimSkills s = hinted();
  VelocityList list = velocity_skill_list(s, b, trainee(3, 7), 400);
  EXPECT_EQ(list.have, 0);
  EXPECT_EQ(list.need, 5);
  ASSERT_EQ(list.picks.size(), 1U);
  EXPECT_EQ(list.picks[0].buy_ids, (std::vector<i64>{kCircle, kDouble, kGold}));
  EXPECT_EQ(list.picks[0].price, 390);
  EXPECT_EQ(list.picks[0].price_after_hint, 160 + 99 + 90);
  EXPECT_TRUE(list.picks[0].fits);
  EXPECT_FALSE(velocity_skill_list(s, b, trainee(3, 7), 389).picks[0].fits);

  // Circle and double circle cost 210, less than the 390 that lead to the gold, and each group
  // gives one pick.
  b.skills[2].raises_velocity = true;  // the double circle is the cheaper way
  list = velocity_skill_list(s, b, trainee(3, 7), 0);
  ASSERT_EQ(list.picks.size(), 1U);
  EXPECT_EQ(list.picks[0].buy_ids, (std::vector<i64>{kCircle, kDouble}));
  EXPECT_FALSE(list.picks[0].fits);

  // The target is five velocity skills, so have and need add up to 5.
  s.learned[2] = 1;  // the gold over it would add no velocity skill
  list = velocity_skill_list(s, b, trainee(3, 7), 400);
  EXPECT_EQ(list.have, 1);
  EXPECT_EQ(list.need, 4);
  EXPECT_TRUE(list.picks.empty());
}

TEST(VelocityList, CandidatesGoByPriceThenValueThenSkillId) {
  const SkillBook b = book();
  const auto offer = [](i32 skill, i64 price, i64 value) {
    SkillOffer o;
    o.skill = skill;
    o.price = price;
    o.value = value;
    return o;
  };
  // The 40 point offer leads, then at 50 points the higher value. The last two tie on both, and
  // 200012 comes before 300001.
  std::vector<SkillOffer> c = {offer(4, 50, 10), offer(2, 50, 10), offer(3, 50, 20),
                               offer(1, 40, 1)};
  sort_plan_candidates(c, b);
  std::vector<i32> order;
  for (const SkillOffer& o : c) order.push_back(o.skill);
  EXPECT_EQ(order, (std::vector<i32>{1, 3, 2, 4}));
}

TEST(SkillOptions, EachOptionPlansItsOwnWay) {
  const SkillBook b = book();
  const SimSkills s = hinted();
  const SkillTrainee t = trainee(3, 7);
  // The last id of a plan is the skill that is aimed at, after the tiers bought on the way. 0
  // stands for no plan.
  const auto wanted = [&](int option, i64 points) -> i64 {
    const auto plan = skill_option_plan(s, b, t, points, option, {});
    return plan ? plan->skill_ids.back() : 0;
  };
  EXPECT_EQ(wanted(1, 400), kGold);  // the next velocity skill
  EXPECT_EQ(wanted(1, 389), 0);      // which the points do not reach
  EXPECT_EQ(wanted(2, 400), kPace);  // 54 per 81 points beats 176 per 390
  EXPECT_EQ(wanted(3, 500), 0);      // nothing in the plan is hinted to the top
  EXPECT_EQ(wanted(0, 500), 0);

  // Option 3 needs the top hint level: at 5 the pace skill costs 54 instead of 90, and at 4 there
  // is no plan.
  SimSkills top = s;
  top.hint_levels[2] = 5;
  const auto pace = skill_option_plan(top, b, t, 500, 3, {});
  ASSERT_TRUE(pace);
  EXPECT_EQ(pace->cost, 54);
  top.hint_levels[2] = 4;
  EXPECT_FALSE(skill_option_plan(top, b, t, 500, 3, {}));

  // The circle is owned already, so it is left out of the purchases and its 54 is taken off the
  // gold's 176. The two steps together still use one slot.
  SimSkills upgrade = s;
  upgrade.learned[1] = 1;  // the circle
  const auto gold = skill_chain_plan(b, upgrade, t, 3);
  ASSERT_TRUE(gold);
  EXPECT_EQ(gold->skill_ids, (std::vector<i64>{kDouble, kGold}));
  EXPECT_EQ(gold->rank_value, 176 - 54);
  EXPECT_EQ(gold->slot_use, 1);
  EXPECT_EQ(gold->price_after_hint, 160 + 99);
}

TEST(SkillOptions, TheMaskAndWhenAPurchaseIsWorthAsking) {
  GmWorldModel model;
  model.skill_book = std::make_shared<const SkillBook>(book());
  SimWorld world;
  world.model = std::make_shared<const GmWorldModel>(model);
  SimState state;
  state.skill_state = hinted();
  state.snapshot.rarity = 3;
  // Rarity 3 and this aptitude of 7 match the trainee(3, 7) of the other tests, so the same offers
  // apply.
  state.snapshot.proper_running_style_senko = 7;
  state.snapshot.skill_point = 400;
  state.snapshot.turn = 7;
  // Each option has a byte of its own, the lowest for option 0. Options 0 to 2 are open here and
  // option 3 is not, since no hint is at the top.
  EXPECT_EQ(skill_option_mask(world, state), 0x00010101U);

  // The memo is taken at 400 points. On turn 8 a gain of 59 is not enough to ask again and 60 is,
  // while a new hint asks again at 459 as well.
  SkillMarker memo = skill_purchase_memo(state);
  state.snapshot.skill_point = 459;
  EXPECT_TRUE(skill_purchase_due(world, state, memo));  // turn 7
  state.snapshot.turn = 8;
  EXPECT_FALSE(skill_purchase_due(world, state, memo));
  state.snapshot.skill_point = 460;
  EXPECT_TRUE(skill_purchase_due(world, state, memo));
  state.snapshot.skill_point = 459;
  state.skill_state.hint_levels[0] = 1;
  EXPECT_TRUE(skill_purchase_due(world, state, memo));
  memo = skill_purchase_memo(state);
  EXPECT_FALSE(skill_purchase_due(world, state, memo));
  state.snapshot.turn = 24;  // a special race turn
  EXPECT_TRUE(skill_purchase_due(world, state, memo));

  // Option 2 buys the pace skill for 81, and the changed signature shows that the memo taken
  // before no longer describes the learned skills.
  const SkillOptionPurchase bought = skill_purchase(world, state, 2);
  ASSERT_TRUE(bought.plan);
  EXPECT_EQ(bought.result.check.code, SkillSetCode::accepted);
  EXPECT_EQ(state.snapshot.skill_point, 459 - 81);
  EXPECT_NE(skill_purchase_memo(state).learned_signature, memo.learned_signature);

  // Without points, or once the career is finished, only option 0 stays open. A finished career is
  // not due even against an empty memo.
  state.snapshot.skill_point = 0;
  EXPECT_EQ(skill_option_mask(world, state), 1U);
  EXPECT_FALSE(skill_purchase(world, state, 2).plan);
  state.snapshot.skill_point = 400;
  state.finished = 1;
  EXPECT_EQ(skill_option_mask(world, state), 1U);
  EXPECT_FALSE(skill_purchase_due(world, state, SkillMarker{}));
}

}  // namespace
}  // namespace velmor::engines
