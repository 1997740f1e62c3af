// The two encoder steps that read master.mdb: the lineage's inspiration table and the deck's card
// effects at their current levels.
#include <gtest/gtest.h>

#include "data/support/master_fixture.h"
#include "engines/policy_tables/card_effects_at_level.h"
#include "engines/state_encoder/encoder_fixture.h"

namespace velmor::engines {
namespace {

using data::table_sql;

// Writes a master.mdb from the given statements, opens it and hands it to a small core, so that a
// test states just the tables its step reads.
struct SmallMaster {
  explicit SmallMaster(const std::string& sql) {
    auto opened = master_mdb_open(data::make_database(folder / "master.mdb", sql),
                                  folder / "server", folder / "engine");
    // A constructor cannot use the fatal assertions of GoogleTest, so a failed opening is thrown.
    if (!opened) throw Error("TestError", opened.error());
    core.master.emplace(std::move(opened).value());
  }

  // Members are destroyed in reverse order, so the core lets go of the open database before its
  // folder goes; keep the folder declared first.
  TempFolder folder;
  BrainCore core = small_core();
};

// Two characters are related through the relation types they share: 1001 and 1002 by type 1 for 40
// points, 1002 and 1003 by type 2 for 15, 1001 and 1003 by type 3 for 1. Skill 200512 is left out
// of skill_data on purpose, to reach the lookup by pair.
const std::string kLineageSql =
    table_sql("succession_relation(relation_type, relation_point)", "(1, 40), (2, 15), (3, 1)") +
    table_sql("succession_relation_member(relation_type, chara_id)",
              "(1, 1001), (1, 1002), (2, 1002), (2, 1003), (3, 1001), (3, 1003)") +
    table_sql("succession_factor(factor_id, factor_type, factor_group_id, rarity)",
              "(203, 1, 2, 3), (1103, 2, 11, 3), (3001, 3, 30001, 1), (3002, 4, 30002, 2), "
              "(9001, 5, 1, 1)") +
    table_sql("succession_factor_effect(factor_group_id, target_type, effect_id, value_1)",
              "(2, 62, 1, 5), (2, 62, 2, 10), (2, 62, 3, 15), (30001, 41, 1, 200011), "
              "(30002, 41, 1, 200512), (30002, 63, 2, 7), (30002, 63, 3, 9)") +
    table_sql("skill_data(id, group_id, rarity)", "(200011, 10011, 1)");

// The first parent slot is empty and two entries carry the id 77, of which the first, card 100201,
// is the one used. The text "x" and the unknown factor 404 take no slot, and the second entry at
// position 10 replaces the first.
constexpr std::string_view kLineageState = R"({
  "chara_info": {"card_id": 100101, "succession_trained_chara_id_1": 0,
                 "succession_trained_chara_id_2": 77},
  "_parents": [
    {"trained_chara_id": 77, "card_id": 100201,
     "factor_info_array": [{"factor_id": 203}, {"factor_id": 9001}, "x", {"factor_id": 1103}],
     "succession_chara_array": [
       {"position_id": 10, "factor_info_array": [{"factor_id": 1103}]},
       {"position_id": 10, "factor_info_array": [{"factor_id": 203}, {"factor_id": 3001}]},
       {"position_id": 20, "factor_info_array": [{"factor_id": 3002}, {"factor_id": 404}]}]},
    {"trained_chara_id": 77, "card_id": 100301}],
  "inspiration_turns_fired": ["31", 55]})";

TEST(Inspiration, TheOnlyParentFoundFillsTheSlotsWithItsGrandparents) {
  SmallMaster master(kLineageSql);
  const auto encoded = career_state_encode(master.core, json(kLineageState));
  ASSERT_TRUE(encoded) << encoded.error();
  const InspirationTable& table = encoded->encoder.inspiration;

  // The parent: relation 40 between 1001 and 1002; a rarity-3 stat factor of group 2, then a
  // rarity-3 aptitude factor; the type-5 factor takes no slot.
  EXPECT_DOUBLE_EQ(table.factor_weight[0], 0.9 * 1.4);
  EXPECT_EQ(table.factor_kind[0], 1);
  EXPECT_EQ(table.factor_target[0], 1);
  EXPECT_EQ(table.factor_amount[0], 28);
  // Each slot has five effect cells, one per target type from 61 on, so type 62 is cell 1. Rarity
  // 3 selects effect id 3, whose value is 15.
  EXPECT_EQ(table.factor_effects[0 * 5 + 1], 15);
  EXPECT_EQ(table.factor_kind[1], 2);
  EXPECT_EQ(table.factor_target[1], 0);
  EXPECT_EQ(table.factor_amount[1], 2);

  // The later grandparent at position 10, with half the points.
  EXPECT_DOUBLE_EQ(table.factor_weight[2], 0.9 * 1.2);
  EXPECT_EQ(table.factor_kind[3], 3);
  // Skill 200011 is at position 0 of the small core's ids, and its pair (10011, 1) from skill_data
  // is at position 0 of the groups.
  EXPECT_EQ(table.factor_target[3], 0);
  EXPECT_EQ(table.factor_group_slot[3], 0);

  // The grandparent at 20: a skill that skill_data lacks looks up the pair (20051, 1).
  EXPECT_EQ(table.factor_kind[4], 3);
  EXPECT_EQ(table.factor_target[4], -1);
  EXPECT_EQ(table.factor_group_slot[4], -1);
  EXPECT_EQ(table.factor_effects[4 * 5 + 2], 7);  // rarity 2: effect id 2
  EXPECT_EQ(table.factor_kind[5], 0);
  EXPECT_EQ(table.factor_weight[5], 0.0);

  // The fired turns are matched as numbers, so the text "31" does not count while 55 does.
  EXPECT_FALSE(table.turn31_fired);
  EXPECT_TRUE(table.turn55_fired);
}

TEST(Inspiration, TwoParentsAddHalfTheirOwnRelation) {
  SmallMaster master(kLineageSql);
  DynValue state = json(kLineageState);
  // With the first slot set to 78, that parent is placed ahead of 77. It has a single factor, so
  // slot 1 already belongs to parent 77.
  state.slot("chara_info").set("succession_trained_chara_id_1", 78);
  state.slot("_parents")
      .push(json(
          R"({"trained_chara_id": 78, "card_id": 100301, "factor_info_array": [{"factor_id": 203}]})"));
  const auto encoded = career_state_encode(master.core, state);
  ASSERT_TRUE(encoded) << encoded.error();
  // 1001-1003: 1; 1003-1002: 15, halved to 7.
  EXPECT_DOUBLE_EQ(encoded->encoder.inspiration.factor_weight[0], 0.9 * 1.08);
  EXPECT_DOUBLE_EQ(encoded->encoder.inspiration.factor_weight[1], 0.9 * 1.47);
}

TEST(Inspiration, MoreFactorsThanSlotsFail) {
  SmallMaster master(kLineageSql);
  std::string factors;
  // One parent with 97 known factors is enough to overrun the slots. The whole encoding fails
  // then; the surplus is not quietly left out.
  for (int k = 0; k < 97; ++k) factors += std::string(k ? ", " : "") + R"({"factor_id": 203})";
  const std::string state =
      R"({"chara_info": {"succession_trained_chara_id_1": 5}, "_parents": [{"trained_chara_id": 5,
          "factor_info_array": [)" +
      factors + "]}]}";
  EXPECT_EQ(encode_failure(master.core, state), "more than NF lineage factors");
}

SqlRow cells(std::initializer_list<SqlCell> values) { return SqlRow(values); }

TEST(CardEffects, ARowIsReadBetweenItsLevelsRoundedDown) {
  const SqlCell null;
  // The eleven cells stand for level 1 and then each fifth level up to 50, so cells 6 and 7 are
  // levels 30 and 35. Level 33 lies three fifths of the way: 10 to 15 gives 13, and 10 to 12 gives
  // 11.2, read as 11. Rounding goes down and not toward zero, so -11.2 becomes -12.
  SqlRow row(11, null);
  row[6] = i64{10};
  row[7] = i64{15};
  EXPECT_EQ(effect_row_value_at(row, 33), 13);
  row[7] = i64{12};
  EXPECT_EQ(effect_row_value_at(row, 33), 11);
  row[6] = i64{-10};
  row[7] = i64{-12};
  EXPECT_EQ(effect_row_value_at(row, 33), -12);

  // Empty cells are skipped over, so level 21 is read between levels 1 and 50: 5 + 15 * 20 / 49 is
  // about 11.1, hence 11. A number stored as text with spaces around it still counts.
  SqlRow ends(11, null);
  ends[0] = i64{5};
  ends[10] = std::string(" 20 ");
  EXPECT_EQ(effect_row_value_at(ends, 1), 5);
  EXPECT_EQ(effect_row_value_at(ends, 21), 11);
  EXPECT_EQ(effect_row_value_at(ends, 50), 20);

  // A cell of -1 means no value yet. If it were taken as a number, level 4 would come out as 5 and
  // not 0.
  const SqlRow late =
      cells({i64{-1}, i64{8}, null, null, null, null, null, null, null, null, null});
  EXPECT_EQ(effect_row_value_at(late, 4), 0);
  EXPECT_EQ(effect_row_value_at(late, 5), 8);
}

TEST(CardEffects, DeckCardsAreWrittenAtTheLevelOfTheirExpAndCached) {
  SmallMaster master(
      table_sql("support_card_data(id, effect_table_id)", "(30028, 7)") +
      table_sql("support_card_effect_table(id, type, init, limit_lv5, limit_lv10, limit_lv15, "
                "limit_lv20, limit_lv25, limit_lv30, limit_lv35, limit_lv40, limit_lv45, "
                "limit_lv50)",
                "(7, 1, 5, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 20), "
                "(7, 8, -1, 8, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)"));
  TrainingTable training;
  // Card 30028 has row 1 of the columns below, and row 0 stands for cards without a row of their
  // own.
  training.card_index.assign(30031, 0);
  training.card_index[30028] = 1;
  training.rarity = {1, 0};
  training.level_cols = 3;
  training.level_exp = {0, 100, 1000};  // rarity 0: level 1 from 0 exp, 2 from 100, 3 from 1000
  // The -9 marks cells that were not written, since 0 is itself a value the step writes.
  for (Reals* column :
       {&training.fb, &training.mood, &training.train, &training.spec, &training.fail_cut,
        &training.energy_cut, &training.spb, &training.wit_rec}) {
    column->assign(2, -9.0);
  }
  // Five cells per card, so statb[5] is the first cell of row 1.
  training.statb.assign(10, -9.0);

  CardEffectCache cache;
  const MasterDb& handle = *master.core.master;
  // The exps are fewer than the cards: 999999 lies beyond card_index and has no exp of its own,
  // and the call must still succeed.
  ASSERT_TRUE(card_effects_at_level(handle, cache, training, {30028, 999999}, {0}));
  EXPECT_EQ(training.fb[1], 5.0);
  EXPECT_EQ(training.train[1], 0.0);
  EXPECT_EQ(training.statb[5], 0.0);
  EXPECT_EQ(training.fb[0], -9.0);  // a card outside the tables is neither read nor written
  EXPECT_EQ(cache.size(), 1u);

  // An exp of 1000 reaches level 3, where 5 + 15 * 2 / 49 is about 5.6 and still rounds down to 5.
  // The cache key holds the card and its level, so the same card adds a second entry.
  ASSERT_TRUE(card_effects_at_level(handle, cache, training, {30028}, {1000}));
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_EQ(training.fb[1], 5.0);  // level 3: still below the next value of the row
  EXPECT_TRUE(cache.contains({30028, 3}));
}

}  // namespace
}  // namespace velmor::engines
