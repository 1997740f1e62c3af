#include "engines/simulator/evolution_progress.h"

#include "engines/gm_world/gm_world_model.h"
#include "engines/simulator/skill_book_fixture.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

using namespace skill_fixture;

constexpr i64 kEvolved = 110000001;
constexpr i64 kCard = 77;
constexpr i64 kFans = 11, kUnreadable = 12, kStamina = 13;

// Card 77's evolutions: the pace skill's (fans 1000 or an unreadable condition; then stamina),
// one whose base the book lacks (four groups), and a third that is never described.
career::EvolutionRules rules() {
  career::EvolutionRules r;
  r.conditions[kFans] = {career::rule::Fans{1000}, "fans", 0, 1, 0, false};
  r.conditions[kUnreadable] = {career::rule::Other{}, "recreation", 0, 1, 0, false};
  r.conditions[kStamina] = {career::rule::Stat{1, 300}, "stat", 0, 2, 0, false};
  r.evolutions = {{{{kFans, kUnreadable}, {kStamina}}, "a", kEvolved, kCard, 2, kPace},
                  {{{kUnreadable}, {kFans}, {kFans}, {kUnreadable}}, "b", 999, kCard, 0, 555},
                  {{{kFans}}, "c", 998, kCard, 0, kPace}};
  r.evolutions_by_card[kCard] = {0, 1, 2};
  return r;
}

struct Fixture {
  GmWorldModel world;
  SimState state;
  Fixture() {
    SkillBook b = book();
    b.skills.push_back(skill(kEvolved, 40, 1, 7, 0, -1, 3));
    world.skill_book = std::make_shared<const SkillBook>(b);
    state.skill_state = fresh();
    state.skill_state.hint_levels[2] = 1;
    state.snapshot.card_id = kCard;
    state.snapshot.talent_level = 2;
    state.snapshot.rarity = 3;
    state.snapshot.fans = 500;
    state.snapshot.stats = {0, 300, 0, 0, 0};
  }
};

TEST(EvolutionProgress, TheFirstTwoEvolutionsOfTheCardAreDescribed) {
  Fixture f;
  f.state.snapshot.chara_effect_ids = {7};
  auto [pace, missing] = skill_evolution_progress(f.world, rules(), f.state, false);
  EXPECT_TRUE(pace.present);
  EXPECT_TRUE(pace.rank_ok);
  EXPECT_FALSE(pace.base_learned);
  EXPECT_TRUE(pace.on_offer);
  EXPECT_EQ(pace.price, 72);  // 90 at hint 1 with the discount
  EXPECT_EQ(pace.base_hint, 1);
  EXPECT_EQ(pace.value_gain, 700 - 559);
  EXPECT_EQ(pace.groups, 2);
  EXPECT_DOUBLE_EQ(pace.progress[0], 0.5);  // 500 of 1000 fans; the other cannot be read
  EXPECT_EQ(pace.met, (std::array<u8, 3>{0, 1, 0}));
  EXPECT_EQ(pace.groups_met, 1);
  EXPECT_TRUE(pace.all_evaluable);
  EXPECT_FALSE(pace.ready);

  // A base the book lacks: nothing priced or valued, the groups still read; four count as three.
  EXPECT_TRUE(missing.present);
  EXPECT_FALSE(missing.base_learned);
  EXPECT_EQ(missing.value_gain, 0);
  EXPECT_EQ(missing.price, 0);
  EXPECT_EQ(missing.groups, 3);
  EXPECT_FALSE(missing.all_evaluable);  // its first group has only the unreadable condition
  EXPECT_DOUBLE_EQ(missing.progress[0], 0.0);

  f.state.snapshot.card_id = 5;
  EXPECT_FALSE(skill_evolution_progress(f.world, rules(), f.state, false)[0].present);
  EXPECT_FALSE(skill_evolution_progress(GmWorldModel{}, rules(), f.state, false)[0].present);
}

TEST(EvolutionProgress, TheLiveStateTrustsTheRepliesCounts) {
  Fixture f;
  f.state.skill_state.learned[4] = 1;
  f.state.upgrade_progress = {{kFans, 3, 5}, {kUnreadable, 0, 0}};
  const auto live = skill_evolution_progress(f.world, rules(), f.state, true)[0];
  EXPECT_DOUBLE_EQ(live.progress[0], 0.6);
  EXPECT_FALSE(live.ready);
  f.state.upgrade_progress = {{kFans, 7, 5}};
  const auto met = skill_evolution_progress(f.world, rules(), f.state, true)[0];
  EXPECT_DOUBLE_EQ(met.progress[0], 1.0);
  EXPECT_TRUE(met.base_learned);
  EXPECT_FALSE(met.on_offer);
  EXPECT_TRUE(met.ready);
  // A simulated state evaluates the fans itself: 500 of 1000.
  EXPECT_FALSE(skill_evolution_progress(f.world, rules(), f.state, false)[0].ready);
  f.state.snapshot.talent_level = 1;
  EXPECT_FALSE(skill_evolution_progress(f.world, rules(), f.state, true)[0].ready);
}

}  // namespace
}  // namespace velmor::engines
