// A skill's fitted race value is what holding it added to the share of the field the trainee beat,
// apart from her stats and the turn; a skill that did not help is worth nothing. An exploring
// player buys what the reply shows on offer, plain form first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "fit_gm_sim/skill_book_fit.h"
#include "fit_gm_sim/skill_shopping.h"

namespace velmor::fit {
namespace {

constexpr i64 kHelps = 200011;
constexpr i64 kIdle = 200021;
constexpr i64 kRunners = 11;

// Stronger trainees beat more of the field, and `kHelps` lifts her a quarter of it.
std::vector<WatchedCareer> careers_with_a_skill_that_helps() {
  std::vector<WatchedCareer> careers(1);
  u64 draw = 12345;
  const auto next = [&](u64 below) {
    draw = draw * 6364136223846793005ULL + 1442695040888963407ULL;
    return (draw >> 33) % below;
  };
  for (int k = 0; k < 600; ++k) {
    const i64 turn = 12 + static_cast<i64>(next(60));
    const i64 stat = 100 + 6 * turn + static_cast<i64>(next(150));
    WatchedRace race;
    race.before = DynObject{{"chara_info", DynObject{{"turn", turn},
                                                     {"speed", stat},
                                                     {"stamina", stat},
                                                     {"power", stat},
                                                     {"guts", stat},
                                                     {"wiz", stat}}}};
    const bool helps = next(2) == 0;
    if (helps) race.skills.push_back(kHelps);
    if (next(2) == 0) race.skills.push_back(kIdle);
    double share = 0.2 + 0.5 * static_cast<double>(stat - 6 * turn - 100) / 150.0;
    if (helps) share += 0.25;
    share += (static_cast<double>(next(21)) - 10) / 200;
    share = std::clamp(share, 0.0, 1.0);
    race.runners = kRunners;
    race.place = kRunners - static_cast<i64>(std::lround(share * (kRunners - 1)));
    careers[0].races.push_back(std::move(race));
  }
  return careers;
}

TEST(SkillRaceValues, AreWhatHoldingTheSkillAddedToTheShareOfTheFieldBeaten) {
  const auto values = skill_race_values(careers_with_a_skill_that_helps());
  ASSERT_EQ(values.size(), 2U);
  EXPECT_EQ(values[0].id, kHelps);
  EXPECT_NEAR(values[0].race_value, 25, 3);
  EXPECT_EQ(values[1].id, kIdle);
  EXPECT_LE(values[1].race_value, 2);
  EXPECT_TRUE(skill_race_values({}).empty());
}

TEST(SkillShopping, OffersHintedAndOwnSkillsWithinThePointsPlainFormFirst) {
  const auto book = engines::skill_book_parse(
      "S\t200011\t2\t20001\t2\t400\t150\t27\t-\t200012\t0\n"  // gold, hinted
      "S\t200012\t1\t20001\t1\t200\t100\t27\t-\t0\t0\n"       // its plain form
      "S\t200021\t1\t20002\t1\t200\t90\t27\t-\t0\t0\n"        // the trainee's own
      "S\t200031\t1\t20003\t1\t200\t90\t27\t-\t0\t0\n"        // neither
      "S\t200041\t1\t20004\t1\t200\t400\t27\t-\t0\t0\n"       // hinted, too dear
      "S\t100011\t1\t10001\t1\t200\t0\t27\t-\t0\t0\n"         // unique
      "A\t100101\t200021\t1\n");
  ASSERT_TRUE(book) << book.error();
  DynValue data = DynObject{
      {"chara_info",
       DynObject{{"card_id", 100101},
                 {"talent_level", 1},
                 {"skill_point", 300},
                 {"skill_array", DynArray{DynObject{{"skill_id", 100011}}}},
                 {"skill_tips_array",
                  DynArray{DynObject{{"group_id", 20001}, {"rarity", 2}, {"level", 1}},
                           DynObject{{"group_id", 20004}, {"rarity", 1}, {"level", 2}}}}}}};
  const std::vector<std::vector<i64>> offers = skill_purchases_on_offer(data, *book);
  EXPECT_EQ(offers, (std::vector<std::vector<i64>>{{200012, 200011}, {200021}}));
  EXPECT_EQ(skill_purchase_request(offers[0])["gain_skill_info_array"][1]["skill_id"], 200011);
}

}  // namespace
}  // namespace velmor::fit
