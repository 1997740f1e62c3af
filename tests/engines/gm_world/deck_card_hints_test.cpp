/*
 * Checks how a support card's effect follows from its level, and how a deck's hints and effects
 * are gathered by position. The first test hands rows of values straight to card_effect_at_level.
 * The second writes a small master.mdb and reads it back, so that experience is first turned into
 * a level, and the level then picks the effect values.
 */
#include "engines/gm_world/deck_card_hints.h"

#include "data/sqlite/database.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

TEST(CardEffectAtLevel, DrawsStraightLinesBetweenTheLevelsThatHaveValues) {
  // The entries stand for levels 1, 5, 10 and so on up to 50, and -1 marks a level without a
  // value. Rising at level 7 gives 5 + 5 * 6 / 9 = 8; falling at level 2 is 8.5, rounded down to 8
  // and not towards the starting 10. Before the first value the effect is 0, after the last one it
  // holds.
  const std::vector<i64> rising = {5, -1, 10, -1, -1, -1, -1, -1, -1, -1, -1};
  const std::vector<i64> falling = {10, 4, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  const std::vector<i64> late = {-1, 3, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  const std::vector<i64> knotted = {0, -1, -1, -1, -1, -1, -1, 5, -1, -1, -1};
  const std::tuple<const std::vector<i64>*, i64, i64> cases[] = {
      {&rising, 1, 5}, {&rising, 7, 8}, {&rising, 30, 10}, {&falling, 2, 8}, {&late, 4, 0},
      {&late, 5, 3},   {&late, 50, 3},  {&knotted, 30, 4}, {&knotted, 35, 5}};
  for (const auto& [values, level, expected] : cases) {
    EXPECT_EQ(card_effect_at_level(*values, level), expected) << level;
  }
  // A row without a single value gives 0, not -1.
  EXPECT_EQ(card_effect_at_level(std::vector<i64>(11, -1), 20), 0);
}

TEST(DeckCardHints, ReadsEachDeckPositionsHintsAndEffects) {
  TempFolder folder;
  {
    // The inner block destroys this writer before master_mdb_open reads the same file.
    data::Database db(folder / "master.mdb", data::Database::Mode::Create);
    db.execute(
        "CREATE TABLE skill_data (id, group_id, rarity);"
        "INSERT INTO skill_data VALUES (200512, 20051, 1), (200532, 20053, 1);"
        "CREATE TABLE support_card_data (id, support_card_type, rarity, effect_table_id);"
        "INSERT INTO support_card_data VALUES (30001, 1, 3, 30001);"
        "CREATE TABLE single_mode_hint_gain (id, support_card_id, hint_group, hint_gain_type, "
        "hint_value_1, hint_value_2);"
        "INSERT INTO single_mode_hint_gain VALUES (1, 30001, 3, 0, 200512, 1), (2, 30001, 1, 0, "
        "200532, 1), (3, 30001, 3, 0, 200532, 1), (4, 30001, 1, 0, 999, 1), (5, 30001, 0, 1, 2, "
        "6), "
        "(6, 30001, 0, 1, 30, 8), (7, 30001, 0, 2, 0, 0);"
        "CREATE TABLE support_card_level (rarity, level, total_exp);"
        "INSERT INTO support_card_level VALUES (3, 1, 0), (3, 2, 10), (3, 3, 30), (3, 4, 60), (3, "
        "5, 100);"
        "CREATE TABLE support_card_effect_table (id, type, init, limit_lv5, limit_lv10, "
        "limit_lv15, "
        "limit_lv20, limit_lv25, limit_lv30, limit_lv35, limit_lv40, limit_lv45, limit_lv50);"
        "INSERT INTO support_card_effect_table VALUES (30001, 17, 5, 9, -1, -1, -1, -1, -1, -1, "
        "-1, -1, -1);"
        "CREATE TABLE support_card_unique_effect (id, lv, type_0, value_0, type_1, value_1);"
        "INSERT INTO support_card_unique_effect VALUES (30001, 4, 18, 2, 18, 3);");
  }
  const MasterDb db = master_mdb_open(folder / "master.mdb", {}, {}).value();
  EXPECT_EQ(*card_effect_value_read(db, 30001, 0, 17), 5);   // level 1
  EXPECT_EQ(*card_effect_value_read(db, 30001, 60, 17), 8);  // level 4: 5 + 3 * 4 / 4
  // 30 experience is level 3, one short of the unique effect's lv of 4.
  EXPECT_EQ(*card_effect_value_read(db, 30001, 30, 18), 0);  // the unique effect is not open yet
  EXPECT_EQ(*card_effect_value_read(db, 30001, 60, 18), 5);  // both of its values
  // Two ids and one experience figure still give six entries: id 0 and the positions past the end
  // of the list come out empty. The 60 belongs to the first card, hence its level 4 effects below.
  auto hints = deck_card_hints_read(db, {30001, 0}, {60});
  ASSERT_TRUE(hints.ok()) << hints.error();
  ASSERT_EQ(hints->size(), 6U);
  const DeckCardHints& card = (*hints)[0];
  ASSERT_EQ(card.skill_hint_groups.size(), 2U);
  EXPECT_EQ(card.skill_hint_groups[0],
            (std::vector<std::pair<i64, i64>>{{20051, 1}, {20053, 1}}));  // group 3 came first
  // The stat hint rows name their stat by number: 2 lands at index 1 with its 6, and 30 at index 5
  // with its 8.
  EXPECT_EQ(card.stat_hints, (std::array<i64, 6>{0, 6, 0, 0, 0, 8}));
  EXPECT_TRUE(card.type_one);
  EXPECT_TRUE(card.has_other_hints);
  EXPECT_EQ(card.effect_17, 8);
  EXPECT_EQ(card.effect_18, 5);
  EXPECT_TRUE((*hints)[1].skill_hint_groups.empty());
  EXPECT_FALSE((*hints)[5].type_one);
}

}  // namespace
}  // namespace velmor::engines
