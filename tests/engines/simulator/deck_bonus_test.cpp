/*
 * Works out card bonuses from sparse level points, sums them over a deck, and draws counts from
 * weight tables. Experience gives a card's level first, and the level then picks the bonus, so the
 * deck sums depend on both tables.
 */
#include "engines/simulator/deck_bonus.h"
#include "engines/simulator/count_draw.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

TEST(DeckBonus, ReadsBetweenTheLevelPoints) {
  // The points stand for level 1 and then every fifth level up to 50, with -1 for no value. Level
  // 30 lies between 1 at level 20 and 5 at level 35: 1 + 4 x 10 / 15 = 3.67, cut to 3. Before the
  // first point the bonus is 0.
  const std::array<i64, 11> card{-1, 1, -1, 1, 1, -1, -1, 5, -1, -1, -1};
  for (const auto& [level, bonus] : std::vector<std::pair<i64, i64>>{
           {1, 0}, {5, 1}, {20, 1}, {30, 3}, {35, 5}, {40, 5}, {50, 5}}) {
    EXPECT_EQ(bonus_at_level(card, level), bonus) << level;
  }
  const std::array<i64, 11> falling{-1, 10, 7, -1, -1, -1, -1, -1, -1, -1, -1};
  // 10 - 3 x 1 / 5 is 9.4; cutting the step of -0.6 toward zero would give 10.
  EXPECT_EQ(bonus_at_level(falling, 6), 9);  // rounds toward minus infinity
}

TEST(DeckBonus, SumsTheDeckWithTheUniqueBonusFromItsLevel) {
  RaceTables tables;
  tables.card_levels[1] = {0, 5, 15, 30, 50};
  CardRow row;
  row.rarity = 1;
  row.race_bonus_points = {2, 4, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  row.fan_bonus_points = {1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  row.unique_lv = 3;
  row.unique_race_bonus = 5;
  tables.cards[7] = row;
  EXPECT_EQ(card_level(tables, 7, 0), 1);
  EXPECT_EQ(card_level(tables, 7, 5), 2);
  EXPECT_EQ(card_level(tables, 7, 999), 5);
  EXPECT_EQ(card_level(tables, 8, 999), 1);
  // No experience is level 1 with bonus 2. Experience 15 is level 3, halfway from 2 to 4, so 3,
  // and the unique 5 starts there. The unknown card 8 adds nothing.
  EXPECT_EQ(deck_race_bonus(tables, {{7, 0}, {7, 15}, {8, 50}}), 2 + (3 + 5));
  EXPECT_EQ(deck_fan_bonus(tables, {{7, 0}, {7, 15}}), 2);
}

TEST(CountDraw, FromScratchOrWhatIsStillToCome) {
  const std::vector<double> one{1, 0, 0, 0, 0};
  EXPECT_EQ(count_table_draw(one, CountDrawMode::from_scratch, 0, 0.3), 1);
  EXPECT_EQ(count_table_draw(one, CountDrawMode::from_scratch, 0, 0.7), 2);
  const std::vector<double> eight{0, 0, 0, 0, 0, 0, 0, 1};
  // Nine have already come, more than the table's eight places, and the draw still gives at least
  // 1, even when every weight is zero.
  EXPECT_EQ(count_table_draw(eight, CountDrawMode::still_to_come, 9, 0.5), 1);
  std::vector<double> empty_last = eight;
  empty_last.back() = 0;
  EXPECT_EQ(count_table_draw(empty_last, CountDrawMode::still_to_come, 9, 0.5), 1);
  const std::vector<double> even{1, 1, 1};
  EXPECT_EQ(count_table_draw(even, CountDrawMode::still_to_come, 0, 0.5), 4);  // total 3, plus one
}

}  // namespace
}  // namespace velmor::engines
