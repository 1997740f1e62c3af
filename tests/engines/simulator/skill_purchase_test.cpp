/*
 * Checks how skills are valued, priced, offered, learned and bought, on a small book whose chain
 * runs circle, double circle, gold at indices 1, 2 and 3. The lookups take indices into the book,
 * while the set check and the purchases take skill ids. They share one SimSkills: hint levels open
 * and discount offers, learned tiers drop out of the price, and a purchase writes back to it. The
 * last test applies purchases to a whole SimState with its points, counters and trainings.
 */
#include "engines/simulator/skill_purchase.h"

#include <vector>

#include "engines/gm_world/gm_world_model.h"
#include "engines/simulator/event_outcome.h"
#include "engines/simulator/skill_book_fixture.h"
#include "engines/simulator/skill_hints.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

using namespace skill_fixture;

TEST(SkillLookups, ValueFollowsLevelRarityAndTheBestPropsAptitude) {
  const SkillBook b = book();
  // The own skill is worth its level times a step set by rarity: 3 x 120 = 360 at rarity 2, 3 x
  // 170 = 510 at rarity 3.
  EXPECT_EQ(skill_value(b.skills, 0, 3, trainee(2, 7)), 360);
  EXPECT_EQ(skill_value(b.skills, 0, 3, trainee(3, 7)), 510);
  // The results fit a grade of 508 scaled by 1.1, 0.9, 0.8 and 0.7 and rounded to the nearest
  // whole: 508 x 0.9 = 457.2 gives 457. Aptitude 0 is worth the same as 1.
  for (const auto& [aptitude, value] :
       std::vector<std::pair<i64, i64>>{{7, 559}, {5, 457}, {3, 406}, {1, 356}, {0, 356}}) {
    EXPECT_EQ(skill_value(b.skills, 4, 1, trainee(3, aptitude)), value) << aptitude;
  }
  std::vector<SkillBookSkill> skills = b.skills;
  skills[4].grade_value = -129;
  // -129 x 1.1 is -141.9, which cutting toward zero would turn into -141.
  EXPECT_EQ(skill_value(skills, 4, 1, trainee(3, 8)), -142);  // floored toward minus infinity
  // A prop of zeros sets no condition, so it counts the full 508, where the conditioned prop gives
  // 356 at aptitude 1.
  skills[4].props[1] = {0, 0};
  skills[4].prop_count = 2;
  skills[4].grade_value = 508;
  EXPECT_EQ(skill_value(skills, 4, 1, trainee(3, 1)), 508);  // the unconditioned prop is best
}

TEST(SkillLookups, PriceTakesTheHintDiscountAndTheDiscountCondition) {
  const SkillBook b = book();
  SimSkills s = fresh();
  // Level 3 takes 30% off the double circle's 110. The discount condition adds ten points to that
  // percentage instead of cutting the reduced price again: 110 x 0.6 = 66, not 77 x 0.9.
  s.hint_levels[0] = 3;
  EXPECT_EQ(skill_price(s, b, 2), 77);
  s.discount = true;
  EXPECT_EQ(skill_price(s, b, 2), 66);
  s.hint_levels[2] = 5;
  EXPECT_EQ(skill_price(s, b, 4), 45);
  // Levels past 5 are priced as level 5.
  s.hint_levels[2] = 7;
  EXPECT_EQ(skill_price(s, b, 4), 45);
  EXPECT_EQ(skill_price(s, b, 0), 0);
}

TEST(SkillLookups, OfferOpensByHintOrOwnSkillAndTakesUnlearnedTiersAlong) {
  SkillBook b = book();
  const SkillTrainee t = trainee(3, 7);
  SimSkills s = fresh();
  EXPECT_FALSE(skill_on_offer(s, b, t, 1));  // no hint, no own skill
  EXPECT_FALSE(skill_on_offer(s, b, t, 0));  // an own skill is never sold
  s.hint_levels[1] = 1;                      // only the gold pair has a hint
  // The gold's hint opens the tiers below it too, so the circle is on offer with no hint of its
  // own.
  EXPECT_TRUE(skill_on_offer(s, b, t, 1));

  SkillOffer gold = skill_offer(s, b, t, 3);
  ASSERT_TRUE(gold.ok);
  // Lower tiers are listed from the nearest down, and each is priced at its own pair's hint level,
  // so these two stay at 110 and 100.
  EXPECT_EQ(gold.lower_tier_count, 2);
  EXPECT_EQ(gold.lower_tiers[0], 2);
  EXPECT_EQ(gold.lower_tiers[1], 1);
  EXPECT_EQ(gold.price, 180 + 110 + 100);  // the gold at its hint level 1
  EXPECT_EQ(gold.value, 300);
  EXPECT_EQ(gold.velocity, 1);

  s.learned[2] = 1;  // the double circle: the offer is worth the difference, the circle is gone
  gold = skill_offer(s, b, t, 3);
  ASSERT_TRUE(gold.ok);
  EXPECT_EQ(gold.lower_tier_count, 0);
  EXPECT_EQ(gold.price, 180);
  // The gold's 300 less the double circle's 200.
  EXPECT_EQ(gold.value, 100);
  EXPECT_EQ(gold.race_value, 10);
  EXPECT_FALSE(skill_on_offer(s, b, t, 1));  // superseded by the learned double circle

  s.learned[2] = 0;
  // This covers the circle at index 1; one disabled tier below is enough to refuse the whole gold
  // offer.
  s.disabled = {0, 1};
  EXPECT_FALSE(skill_offer(s, b, t, 3).ok);  // a disabled lower tier
  s.disabled.clear();
  // The chain is now 3, 2, 1, 4, and an offer does not go through with three unlearned tiers
  // below.
  b.skills[1].lower_index = 4;  // a third unlearned tier below
  EXPECT_FALSE(skill_offer(s, b, t, 3).ok);

  b = book();
  b.own_skills = {{77, 3, 2}};  // card 77 owns the gold skill from rank 2
  SkillTrainee own = t;
  own.card_id = 77;
  own.talent_level = 1;
  SimSkills plain = fresh();
  // Group 10 at rarity 2 is the gold's pair; talent level 1 falls short of the rank 2 the entry
  // asks for.
  EXPECT_FALSE(skill_available(plain, b, own, 10, 2));
  own.talent_level = 2;
  EXPECT_TRUE(skill_available(plain, b, own, 10, 2));
  EXPECT_TRUE(skill_on_offer(plain, b, own, 2));  // the gold's own entry opens the group
}

TEST(SkillLookups, LearningMarksTheTopOfTheChainAndRankPointsExtrapolate) {
  const SkillBook b = book();
  SimSkills s = fresh();
  // Entries hold levels, not flags: the own skill keeps its 2 while the gold clears both tiers
  // below. An id the book lacks changes nothing.
  s.learned = {2, 1, 1, 0, 0};
  skill_learn_mark(s.learned, b.skills, kGold);
  EXPECT_EQ(s.learned, (std::vector<u8>{2, 0, 0, 1, 0}));
  skill_learn_mark(s.learned, b.skills, 999);
  EXPECT_EQ(s.learned, (std::vector<u8>{2, 0, 0, 1, 0}));

  // Stats 5 (6 + 2 * 3 past the end), 2, 0 and -4; the own skill at level 2 and the gold.
  EXPECT_EQ(evaluation_score(s, b, trainee(3, 7), {5, 2, 0, -4, 0}), 12 + 3 + 340 + 300);
}

TEST(SkillLookups, AnEventThatTeachesASkillReplacesItsLowerTiers) {
  const SkillBook b = book();
  SimState state;
  state.skill_state = fresh();
  state.skill_state.learned[1] = 1;  // the circle
  EventOutcome outcome;
  outcome.skills = {kGold, kGold, 999};
  const OutcomeDeltas d = apply_event_outcome(state, &b, outcome, {});
  // The repeated gold and the unknown 999 add nothing to the count, and the replaced circle takes
  // nothing from it.
  EXPECT_EQ(d.skills_learned, 1);
  EXPECT_EQ(state.skill_state.learned, (std::vector<u8>{0, 0, 0, 1, 0}));
}

TEST(SkillSetPurchase, TheCheckNamesTheFirstProblem) {
  const SkillBook b = book();
  const SkillTrainee t = trainee(3, 7);
  SimSkills s = fresh();
  s.hint_levels[0] = 1;
  s.learned[4] = 1;
  s.disabled = {0, 1};
  using C = SkillSetCode;
  // Id 5 is unknown and here also repeated, so this case shows that the length is checked before
  // any id.
  const std::vector<i64> many(33, 5);
  struct Case {
    std::vector<i64> ids;
    i64 budget;
    SkillSetCheck want;
  };
  // Checks on ids come before checks on offers: with {kCircle, 5} the circle is disabled, yet the
  // unknown 5 is reported. A refused id stands in the first value; for an accepted set that value
  // is the cost.
  for (const Case& c : std::vector<Case>{
           {{}, 0, {C::accepted, {0, 0}}},
           {{}, -1, {C::over_budget, {0, -1}}},
           {many, 1000, {C::too_many_ids, {0, 0}}},
           {{kCircle, 5}, 1000, {C::unknown_id, {5, 0}}},
           {{kOwn, kOwn}, 1000, {C::repeated_id, {kOwn, 0}}},
           {{kOwn}, 1000, {C::never_buyable, {kOwn, 0}}},
           {{kPace}, 1000, {C::already_learned, {kPace, 0}}},
           {{kDouble, kCircle}, 1000, {C::not_on_offer, {kCircle, 0}}},  // disabled
       }) {
    EXPECT_EQ(skill_set_cost(s, b, t, c.ids, c.budget), c.want);
  }
  s.disabled.clear();
  // The second value names the tier that has to be learned or bought along.
  EXPECT_EQ(skill_set_cost(s, b, t, std::vector<i64>{kDouble}, 1000),
            (SkillSetCheck{C::lower_tier_missing, {kDouble, kCircle}}));
  EXPECT_EQ(skill_set_cost(s, b, t, std::vector<i64>{kGold}, 1000),
            (SkillSetCheck{C::not_on_offer, {kGold, 0}}));  // the gold pair has no hint
  s.learned[1] = 1;
  // With the circle learned the double circle stands alone at 110 less 10%, and a budget equal to
  // the cost is enough.
  EXPECT_EQ(skill_set_cost(s, b, t, std::vector<i64>{kDouble}, 99),
            (SkillSetCheck{C::accepted, {99, 0}}));
}

TEST(SkillSetPurchase, AnAcceptedSetIsPaidAndOnlyTheTopOfEachChainStaysLearned) {
  const SkillBook b = book();
  const SkillTrainee t = trainee(3, 7);
  // Both orders must end alike: whichever id comes first, the double circle stays and the circle
  // is cleared.
  for (const std::vector<i64>& ids :
       {std::vector<i64>{kDouble, kCircle}, std::vector<i64>{kCircle, kDouble}}) {
    SimSkills s = fresh();
    s.hint_levels[0] = 1;  // 99 + 90
    i64 points = 189;
    EXPECT_EQ(skill_set_buy(s, b, t, ids, points),
              (SkillSetCheck{SkillSetCode::accepted, {189, 0}}));
    EXPECT_EQ(points, 0);
    EXPECT_EQ(s.learned, (std::vector<u8>{0, 0, 1, 0, 0}));
    EXPECT_EQ(s.slot_bought, (std::vector<u8>{1, 0, 0, 0}));
    EXPECT_EQ(hint_add(s, b, 10, 1, 1), 0);  // a bought pair takes no more hints
  }
  SimSkills s = fresh();
  s.hint_levels[0] = 1;
  i64 points = 188;
  // One point short of 189; the copy shows that a refused set leaves no partial purchase behind.
  const SimSkills before = s;
  EXPECT_EQ(skill_set_buy(s, b, t, std::vector<i64>{kDouble, kCircle}, points).code,
            SkillSetCode::over_budget);
  EXPECT_EQ(points, 188);
  EXPECT_EQ(s, before);
}

TEST(SkillPurchase, APurchaseIsCountedAndAVelocitySkillRedoesTheTrainings) {
  GmWorldModel model;
  model.skill_book = std::make_shared<const SkillBook>(book());
  SimWorld world;
  world.model = std::make_shared<const GmWorldModel>(model);
  SimState state;
  state.skill_state = fresh();
  state.skill_state.hint_levels[1] = 2;  // the gold at 160; its tiers have no hint of their own
  state.snapshot.skill_point = 400;
  state.snapshot.rarity = 3;

  // The gold's hint puts the circle on offer, at its full 100.
  const std::vector<i64> plain{kCircle};
  SkillPurchaseResult r = skill_purchase_apply(world, state, plain);
  ASSERT_EQ(r.check.code, SkillSetCode::accepted);
  EXPECT_FALSE(state.snapshot.trainings[0].has_gain_list);  // no velocity skill: trainings kept
  EXPECT_EQ(learned_skill_ids(*model.skill_book, state.skill_state.learned),
            std::vector<i64>{kCircle});

  const std::vector<i64> gold{kGold, kDouble};
  r = skill_purchase_apply(world, state, gold);
  ASSERT_EQ(r.check.code, SkillSetCode::accepted);
  EXPECT_EQ(r.check.values[0], 160 + 110);
  EXPECT_EQ(state.snapshot.skill_point, 400 - 100 - 270);
  EXPECT_EQ(state.hint_counts[static_cast<std::size_t>(HintCount::purchase_points)], 370);
  EXPECT_EQ(state.hint_counts[static_cast<std::size_t>(HintCount::purchases)], 2);
  // This is the gold's velocity of 1; the circle bought earlier added none.
  EXPECT_EQ(state.skill_bonus_total, 1);
  EXPECT_TRUE(state.snapshot.trainings[0].has_gain_list);
  EXPECT_EQ(learned_skill_ids(*model.skill_book, state.skill_state.learned),
            std::vector<i64>{kGold});

  // A refused purchase must not move the counters.
  r = skill_purchase_apply(world, state, gold);
  EXPECT_EQ(r.check.code, SkillSetCode::already_learned);
  EXPECT_EQ(state.hint_counts[static_cast<std::size_t>(HintCount::purchases)], 2);

  // A model without a book is reported by its own flag, apart from the check codes.
  SimWorld bare;
  bare.model = std::make_shared<const GmWorldModel>();
  EXPECT_FALSE(skill_purchase_apply(bare, state, gold).has_skill_book);
}

}  // namespace
}  // namespace velmor::engines
