/*
 * Checks the values given to race fans, a career's final state, skills and the skill shop, each
 * against sums worked out by hand. career_end_value reads the objective calendar built from the
 * same tables, and skill_shop_plan weighs its purchases with the points in rating_table. The
 * longer tests keep one state and change it step by step, so fields set earlier still apply
 * further down.
 */
#include "brain_fixture.h"
#include "engines/brain/career_end_value.h"
#include "engines/brain/race_fan_gain.h"
#include "engines/brain/rank_score.h"
#include "engines/brain/skill_shop_plan.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

TEST(RaceFanGain, RaisesTheProgramsFansByTheDeckAndTheFanCondition) {
  PolicyTables t = plain_tables();
  t.act.p_fan1 = {0, 3000, 1234};
  t.act.c_fan = {99, 10, 5, 2.5};  // index 0 is never a card
  struct Row {
    Ints conditions, cards;
    i64 program, fans;
  };
  // Card bonuses add up before they multiply: 3000 x 1.15 = 3450, and condition 9 makes it x 1.2 =
  // 4140. 1234 x 1.025 = 1264.85 gives 1265. A program outside the table counts as 1000 fans, and
  // a card outside it adds nothing.
  for (const Row& row :
       {Row{{}, {1, 2, 0, 0, 0, 0}, 1, 3450}, Row{{9}, {1, 2}, 1, 4140}, Row{{}, {3}, 2, 1265},
        Row{{3, 9}, {3}, 2, 1518}, Row{{}, Ints(6, 0), 0, 1000}, Row{{}, {1}, -4, 1100},
        Row{{}, {7}, 3, 1000}}) {
    EXPECT_EQ(race_fan_gain(row.conditions, row.cards, t, row.program), row.fans)
        << "program " << row.program;
  }
}

TEST(CareerEndValue, CountsMotivationEnergyAndTheTurnsLeft) {
  const PolicyTables t = plain_tables();
  const ObjectiveCalendar none = objective_calendar_build({}, t);
  EngineState s = plain_state();
  s.stats = {0, 0, 0, 0, 0};
  s.turn = 0;
  s.motivation = 3;
  // Taking the difference of two calls cancels the terms that motivation does not touch.
  const double neutral = career_end_value(s, 0, 0, t, none);
  s.motivation = 5;
  EXPECT_NEAR(career_end_value(s, 0, 0, t, none) - neutral, 279.2, 1e-9);

  // At the end only the held score, the shop and the penalties remain.
  s.turn = 78;
  s.stats = {900, 900, 900, 900, 900};
  s.bond_targets = {1};
  s.bonds = {100};
  EXPECT_DOUBLE_EQ(career_end_value(s, 40, 1000, t, none), 1040.0);
  s.turn = 77;
  // 0.6 * (900 + 900 + 0.6 * 450 + 0.2 * 700 + 0.15 * 900), and a twelfth of the energy
  EXPECT_GT(career_end_value(s, 40, 1000, t, none), 1040.0 + 0.6 * (1800 + 270 + 140 + 135));
}

TEST(CareerEndValue, PenalisesAFanObjectiveOutOfReach) {
  PolicyTables t = plain_tables();
  t.act.r_ok = {0, 1};
  t.act.r_turn = {0, 40};
  t.act.r_ctype = {0, 3};
  t.act.r_cv1 = {0, 5000};
  t.act.r_target = {0, 1};
  const ObjectiveCalendar calendar = objective_calendar_build({1}, t);
  EngineState s = plain_state();
  // The same state is valued with and without the objective, which leaves the penalty alone as the
  // difference.
  const double without = career_end_value(s, 0, 0, t, objective_calendar_build({}, t));
  // 3000 fans short with ten turns to go: only the linear part
  EXPECT_NEAR(without - career_end_value(s, 0, 0, t, calendar), 3000 * 0.005, 1e-9);
  // With 6000 fans the 5000 are met and the penalty is gone. The value without the objective is
  // computed anew, since the state has changed.
  s.fans = 6000;
  EXPECT_DOUBLE_EQ(career_end_value(s, 0, 0, t, calendar),
                   career_end_value(s, 0, 0, t, objective_calendar_build({}, t)));
}

SkillTable rating_table() {
  SkillTable r;
  r.stat.assign(2501, 0);
  r.stat[100] = 7;
  r.stat[2500] = 1000;
  r.tail = 2;
  r.plain = {50, 0, 0};
  r.unique = {0, 1, 0};
  // Four slots per skill, so skill 2 owns slots 8 to 11 and uses the first two. Style and distance
  // numbers count from 1; 0 marks none.
  r.has = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0};
  r.style = {0, 0, 0, 0, 0, 0, 0, 0, 1, 4, 0, 0};
  r.dist = {0, 0, 0, 0, 0, 0, 0, 0, 3, 3, 0, 0};
  // Each slot holds 4 style groups by 4 distance groups, the best group first.
  r.value.assign(3 * 4 * 16, 0);
  // skill 2: its first slot reads the best aptitudes, its second a weaker style
  r.value[8 * 16 + 0 * 4 + 0] = 90;
  r.value[9 * 16 + 3 * 4 + 0] = 40;
  return r;
}

TEST(RankScore, AddsStatPointsAndOwnedSkills) {
  const SkillTable r = rating_table();
  const Ints styles = {7, 7, 5, 2};
  const Ints distances = {5, 7, 7, 3};
  // Skill 2 scores 90, the better of its slots, not the sum of 90 and 40. Skill 1 is unique, and
  // its points follow the last argument.
  EXPECT_EQ(skill_rank_points(r, styles, distances, 3), (Ints{50, 170, 90}));
  EXPECT_EQ(skill_rank_points(r, styles, distances, 2)[1], 120);
  EXPECT_EQ(skill_rank_points(r, {}, {}, 3)[2], 0) << "short aptitude lists read the weakest group";

  EXPECT_EQ(rank_score_total(r, {100, 0, -5}, {}, styles, distances, 3), 7);
  // Beyond 2500 each stat point adds the tail: 3000 gives 1000 + 500 x 2 = 2000.
  EXPECT_EQ(rank_score_total(r, {2500, 3000}, {}, styles, distances, 3), 2000 + 1000);
  // A unique skill counts once per level, 3 x 170 = 510, while an ordinary skill at level 2 still
  // counts once.
  EXPECT_EQ(rank_score_total(r, {}, {1, 3, 0}, styles, distances, 3), 50 + 510);
  EXPECT_EQ(rank_score_total(r, {}, {0, 0, 2}, styles, distances, 3), 90);
  SkillTable huge = r;
  huge.tail = 1'000'000;
  EXPECT_EQ(rank_score_total(huge, {2501}, {1, 1, 1}, styles, distances, 3), kRankScoreCap);
}

TEST(SkillShopPlan, BuysTheBestRowsWithinTheSkillPoints) {
  const SkillTable rating = rating_table();
  SkillOptionTable shop;
  // Two rows of two options: row 0 sells skill 0 (50 points), row 1 skill 2 (90 points) or,
  // cheaper, nothing else.
  shop.opt_rows = 2;
  shop.opt_cols = 2;
  shop.opt = {0, -1, 2, -1};
  shop.rar = {0, 0, 0, 0};
  shop.chain = {-1, -1, -1, -1, -1, -1, -1, -1};
  // Twelve prices per skill: two columns, full and discounted, for each of six hint levels.
  shop.price.assign(3 * 12, 0);
  for (i64 level = 0; level < 6; ++level) {
    shop.price[static_cast<size_t>(0 * 12 + level * 2)] = 100 - 10 * level;
    shop.price[static_cast<size_t>(0 * 12 + level * 2 + 1)] = 50;
    shop.price[static_cast<size_t>(2 * 12 + level * 2)] = 150;
    shop.price[static_cast<size_t>(2 * 12 + level * 2 + 1)] = 75;
  }
  // Both options of a row share one hint entry. At hint level 1 skill 0 costs 90 and skill 2 costs
  // 150.
  shop.hint = {0, 0, 1, 1};
  shop.cap = 1000;
  shop.gmax = 10;
  EngineState s = plain_state();
  s.skill_levels = {0, 0, 0};
  s.skill_hints = {1, 1};

  // 160 points buy one of the two skills, and skill 2 brings more; both together need 240.
  s.skill_point = 160;
  SkillShopPlan plan = skill_shop_plan(s, shop, rating);
  EXPECT_EQ(plan.gain, 90);
  EXPECT_EQ(plan.buy, (Flags{0, 0, 1}));
  EXPECT_TRUE(plan.exact);

  s.skill_point = 240;
  plan = skill_shop_plan(s, shop, rating);
  EXPECT_EQ(plan.gain, 140);
  EXPECT_EQ(plan.buy, (Flags{1, 0, 1}));

  s.chara_effect_ids = {7};  // every price from the discount column
  // The discounted prices are 50 and 75, so 125 buys both.
  s.skill_point = 125;
  EXPECT_EQ(skill_shop_plan(s, shop, rating).gain, 140);

  s.chara_effect_ids = {};
  s.skill_levels = {0, 0, 1};  // owned skills are not offered
  EXPECT_EQ(skill_shop_plan(s, shop, rating).gain, 50);

  s.skill_levels = {0, 0, 0};
  s.skill_hints = {0, 0};  // unhinted, and the trainee's set is not in the table
  EXPECT_EQ(skill_shop_plan(s, shop, rating).gain, 0);

  // The 125 points from above still apply: skill 0 fits at 90, skill 2 does not at 150. The gmax
  // of 1 is what makes the plan inexact.
  s.skill_hints = {1, 1};
  shop.gmax = 1;
  plan = skill_shop_plan(s, shop, rating);
  EXPECT_EQ(plan.gain, 50);
  EXPECT_FALSE(plan.exact);

  shop.gmax = 10;
  // The cap limits the budget to 100 although 500 points are held, so skill 2 is out of reach and
  // the plan is marked inexact.
  shop.cap = 100;
  s.skill_point = 500;
  plan = skill_shop_plan(s, shop, rating);
  EXPECT_EQ(plan.gain, 50);
  EXPECT_FALSE(plan.exact);

  s.skill_point = 0;
  EXPECT_EQ(skill_shop_plan(s, shop, rating).gain, 0);
}

}  // namespace
}  // namespace velmor::engines
