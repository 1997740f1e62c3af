// The training, goals and observation tables, which read the reference card file beside
// master.mdb.
#include "core/files/files.h"
#include "engines/policy_tables/table_fixture.h"
#include "engines/policy_tables/table_sections.h"

namespace velmor::engines {
namespace {

// Seeds one master database for the tests in this file. Card 30099 is left out of
// support_card_data on purpose: it exists only as a unique effect and a reference entry, so its
// character 0 and rarity 1 in the results are fallbacks. In the effect rows -1 and NULL mark
// levels without a value. The level rows for rarity 4 and for level 65 fall outside the decoded
// grid of 4 rarities by 64 levels.
std::string card_sql() {
  return data::table_sql("support_card_data(id, effect_table_id, rarity, chara_id)",
                         "(30067, 67, 1, 1067), (30081, 81, 0, 1081)") +
         data::table_sql(
             "support_card_effect_table(id, type, init, limit_lv5, limit_lv10, limit_lv15, "
             "limit_lv20, limit_lv25, limit_lv30, limit_lv35, limit_lv40, limit_lv45, limit_lv50)",
             "(67, 7, 3, -1, -1, 5, -1, -1, -1, -1, 8, 10, 12), (67, 27, 10, -1, -1, -1, -1, -1, "
             "-1, -1, -1, -1, -1), (81, 31, 2, NULL, 4, -1, -1, -1, -1, -1, -1, 6, 7)") +
         data::table_sql(
             "support_card_unique_effect(id, lv, type_0, value_0, value_0_1, value_0_2, "
             "value_0_3, value_0_4, type_1, value_1, value_1_1, value_1_2, value_1_3, value_1_4)",
             "(30067, 25, 27, 5, 0, 0, 0, 0, 108, 0, 10, 50, 5, 20), (30081, 30, 113, 0, 5, 0, 0, "
             "0, 114, 0, 10, 30, 0, 0), (30099, 45, 15, 2, 0, 0, 0, 0, 15, 3, 0, 0, 0, 0)") +
         data::table_sql("support_card_level(rarity, level, total_exp)",
                         "(1, 1, 0), (1, 2, 30), (4, 1, 9), (1, 65, 9)") +
         data::table_sql(
             "card_data(id, talent_speed, talent_stamina, talent_pow, talent_guts, talent_wiz, "
             "running_style)",
             "(100101, 1, 2, 3, 4, 5, 2), (100201, 0, 0, 0, 0, 0, 5)") +
         data::table_sql("single_mode_training(command_id, command_level, failure_rate)",
                         "(101, 1, 300), (106, 5, 150)");
}

// The entries are out of id order and mix numeric and text ids, so the sorted card list in the
// results shows that both forms are read and ordered. The padded " 10 " has to read as 10, while
// "x" has to read as 0 instead of failing.
constexpr std::string_view kCards =
    R"([{"id": 30081, "type": "wisdom", "effects": [{"mood_effect": " 10 ", "race_bonus": 15}]},
        {"id": "30067", "type": "speed", "effects": [{"friendship_bonus": 20, "speed_bonus": "x",
                                                      "hint_frequency": 50}]},
        {"id": 30099, "type": "pal", "effects": []}])";

struct CardTables {
  // The member db is built before the body runs, which the file write relies on because its target
  // path comes from the handle's server_dir. A test that needs more tables passes card_sql() with
  // its own SQL appended.
  explicit CardTables(const std::string& sql = card_sql()) : db(sql) {
    write_file_atomic(db.handle.server_dir / "data/training_ref/cards.json", kCards);
  }
  TableDatabase db;
};

TEST(TrainingSection, BuildsOneRowPerReferenceCard) {
  const CardTables tables;
  const auto training = refpack_training_section(tables.db.handle);
  ASSERT_TRUE(training) << training.error();
  const PackArrays& arrays = training->arrays;
  // Row 0 stands for no card, so real cards start at row 1. The other per-card arrays in this test
  // follow the same row order.
  EXPECT_EQ(training->card_ids, (Ints{0, 30067, 30081, 30099}));
  const Ints index = ints_of(arrays, "t.tr.card_index");
  // The lookup is indexed by the card id itself, so it needs 30099 + 1 entries to reach the
  // largest id. An id without a card, such as 5, leads to row 0.
  EXPECT_EQ(index.size(), 30100u);
  EXPECT_EQ((Ints{index[30067], index[30081], index[30099], index[5]}), (Ints{1, 2, 3, 0}));
  // The type texts become numbers: speed is 0 and wisdom is 4. A pal card gets -1, the same as the
  // empty row 0, so -1 alone does not mean that no card is there.
  EXPECT_EQ(ints_of(arrays, "t.tr.ctype"), (Ints{-1, 0, 4, -1}));
  EXPECT_EQ(ints_of(arrays, "t.tr.rarity"), (Ints{1, 1, 1, 1}));
  EXPECT_EQ(ints_of(arrays, "t.tr.chara"), (Ints{0, 1067, 1081, 0}));
  EXPECT_EQ(ints_of(arrays, "t.tr.passion"), (Ints{0, 101, 100, 0}));
  EXPECT_EQ(ints_of(arrays, "t.tr.uq_lv"), (Ints{0, 25, 30, 45}));
  EXPECT_EQ(*pack_array_f64_by_name(arrays, "t.tr.mood"), (Reals{0, 0, 10, 0}));
  EXPECT_EQ(*pack_array_f64_by_name(arrays, "t.tr.fb"), (Reals{0, 20, 0, 0}));
  const Reals statb = *pack_array_f64_by_name(arrays, "t.tr.statb");
  EXPECT_EQ(statb[5 + 4], 8.0);  // type 7 at level 40, the top of a rarity-1 card
  EXPECT_EQ(statb[5 + 0], 0.0);  // a text that is no number
  // The effect table's value, then the unique effect's on top.
  EXPECT_EQ(*pack_array_f64_by_name(arrays, "t.tr.fail_cut"), (Reals{0, 15, 0, 0}));
  EXPECT_EQ(*pack_array_f64_by_name(arrays, "t.tr.u.27"), (Reals{0, 5, 0, 0}));
  // Card 30081 has 4 at level 10, then -1 up to level 40, and 6 at level 45. The expected 4 shows
  // that the last value set at or below the card's level is carried forward, with no blending
  // towards the later 6.
  EXPECT_EQ(*pack_array_f64_by_name(arrays, "t.tr.wit_rec"),
            (Reals{0, 0, 4, 0}));  // rarity 0 reads as 1: level 40
  EXPECT_EQ(*pack_array_f64_by_name(arrays, "t.tr.u.113"), (Reals{0, 0, 5, 0}));
  const Reals t108 = *pack_array_f64_by_name(arrays, "t.tr.t108");
  // Each card has 256 entries, so 256 is entry 0 of row 1. The expected numbers fit half the
  // entry, raised to at least 5 and held to 20: entry 1 gives 5, entry 11 gives 5.5 and entry 40
  // gives 20. Entry 0 stays 0, below that floor.
  EXPECT_EQ((Reals{t108[256], t108[257], t108[266], t108[267], t108[296], t108[511]}),
            (Reals{0, 5, 5, 5.5, 20, 20}));
  const Reals t114 = *pack_array_f64_by_name(arrays, "t.tr.t114");
  // Each card has 101 entries, 0 to 100, and 30081 is row 2. Its unique effect supplies 10 and 30
  // as the ends of a straight line, so entry 50 lies halfway at 20.
  EXPECT_EQ((Reals{t114[2 * 101], t114[2 * 101 + 50], t114[2 * 101 + 100]}), (Reals{10, 20, 30}));
}

TEST(TrainingSection, WritesTheFixedTrainingTables) {
  const CardTables tables;
  const auto training = refpack_training_section(tables.db.handle);
  ASSERT_TRUE(training) << training.error();
  const PackArrays& arrays = training->arrays;
  const Ints experience = ints_of(arrays, "t.tr.level_exp");
  // With 64 levels to a rarity, index 64 is rarity 1 at level 1. A level without a master row
  // holds 2147483648, so a missing level cannot be mistaken for one that costs 0.
  EXPECT_EQ((Ints{experience[64], experience[65], experience[66], experience[0]}),
            (Ints{0, 30, 2147483648, 2147483648}));
  // The first two dimensions split a card id into id / 100 and id % 100. The largest id, 100201,
  // gives 1002, hence 1003 rows.
  EXPECT_EQ(shape_of(arrays, "t.tr.growth"), (std::vector<u64>{1003, 100, 5}));
  const Ints growth = ints_of(arrays, "t.tr.growth");
  // Because the second dimension is exactly 100, the split id folds back into itself: (1001 * 100
  // + 1) * 5 equals 100101 * 5. Changing that dimension would break this shortcut.
  EXPECT_EQ(Ints(growth.begin() + 100101 * 5, growth.begin() + 100101 * 5 + 5),
            (Ints{1, 2, 3, 4, 5}));
  const Ints failure = ints_of(arrays, "t.tr.fail_base");
  // Six columns stand for levels 0 to 5, so command 101 at level 1 lands at index 1 and command
  // 106 at level 5 at 4 * 6 + 5. Cells without a master row keep 520.
  EXPECT_EQ((Ints{failure[0], failure[1], failure[2], failure[4 * 6 + 5]}),
            (Ints{520, 300, 520, 150}));
  const Ints stats = ints_of(arrays, "t.tr.base_stats");
  EXPECT_EQ(Ints(stats.begin() + (3 * 6 + 4) * 5, stats.begin() + (3 * 6 + 5) * 5),
            (Ints{3, 0, 3, 10, 0}));
  EXPECT_EQ(ints_of(arrays, "t.tr.base_energy")[4 * 6 + 1], 5);
  const Ints picks = ints_of(arrays, "t.tr.npc_pick");
  EXPECT_EQ(Ints(picks.begin(), picks.begin() + 9), (Ints{4, 0, 5, 2, 2, 3, 4, 2, 5}));
  EXPECT_EQ(ints_of(arrays, "t.tr.badge")[(100 * 128 + 50) * 16 + 3], 55);
  // Decoding the freshly written arrays checks that writer and reader agree on names, types and
  // shapes, and that the column and row counts are recovered from the shapes.
  const auto decoded = refpack_decode_training(arrays);
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(decoded->level_cols, 64u);
  EXPECT_EQ(decoded->growth_rows, 1003u);
}

TEST(GoalsSection, WritesCardRaceBonusesPoolsAndStories) {
  const CardTables tables(
      card_sql() +
      data::table_sql("single_mode_program(id, race_instance_id, fan_set_id)", "(2120, 1, 1)") +
      data::table_sql("race_instance(id, race_id)", "(1, 1)") +
      data::table_sql("race(id, grade)", "(1, 100)") +
      data::table_sql("single_mode_fan_count(fan_set_id, \"order\", fan_count)",
                      "(1, 0, 7), (1, 1, 900), (1, 19, 7)") +
      data::table_sql("skill_data(id, group_id, rarity, is_general_skill, disable_singlemode, "
                      "condition_1, condition_2)",
                      "(200011, 20001, 1, 1, 0, 'distance_type==2', ''), (200021, 20002, 1, 1, 0, "
                      "'ground_type==1', ''), (200031, 20003, 1, 0, 0, 'distance_type==2', '')") +
      data::table_sql("single_mode_story_data(story_id)",
                      "(501001001), (501001002), (501001509), (501002001)") +
      data::texts_sql("(181, 501001001, 'Goal Win the Cup'), (181, 501001002, 'Goal:'), "
                      "(181, 501002001, 'Goal 2')") +
      data::table_sql("single_mode_route_race(id, condition_value_2)", "(3, 40)"));
  const auto skills = refpack_skills_section(tables.db.handle);
  ASSERT_TRUE(skills) << skills.error();
  // The card list has to match the order the training section produces, with 0 first, since the
  // per-card bonuses below are addressed by position in it and not by id.
  const auto goals = refpack_goals_section(tables.db.handle, *skills, {0, 30067, 30081, 30099});
  ASSERT_TRUE(goals) << goals.error();
  const Ints rounds = ints_of(*goals, "t.goals.p_round");
  EXPECT_EQ((Ints{rounds[2001], rounds[2041], rounds[2101], rounds[2120], rounds[2000]}),
            (Ints{1, 1, 2, 2, 0}));
  const Ints fans = ints_of(*goals, "t.goals.p_fan");
  // Nineteen columns belong to each program. Order 1 fills column 1 with 900, while orders 0 and
  // 19 are ignored, so column 0 keeps the default 1000 instead of taking 7.
  EXPECT_EQ(Ints(fans.begin() + 2120 * 19, fans.begin() + 2120 * 19 + 3), (Ints{1000, 900, 1000}));
  EXPECT_EQ(*pack_array_f64_by_name(*goals, "t.goals.c_race"), (Reals{0, 0, 15, 0}));
  const Reals unique = *pack_array_f64_by_name(*goals, "t.goals.u_race");
  // Card 30099 is row 3 with 64 entries, indexed by the level number itself. Its unique effect
  // names type 15 twice, with 2 and 3, which add up to 5 and count from level 45 on, that level
  // included.
  EXPECT_EQ((Reals{unique[3 * 64 + 44], unique[3 * 64 + 45], unique[3 * 64 + 63]}),
            (Reals{0, 5, 5}));
  // Distance 2 on either ground, ground 1 at every distance; a skill that is not general never.
  EXPECT_EQ(shape_of(*goals, "t.goals.pool_k"), (std::vector<u64>{8, 2}));
  const i64 distance = skills->id_index.at(200011);
  const i64 ground = skills->id_index.at(200021);
  // The first four rows are the distances on ground 1 and the last four the same distances on
  // ground 2. The width 2 comes from the fullest pool, distance 2 on ground 1, and shorter pools
  // are padded with -1.
  EXPECT_EQ(ints_of(*goals, "t.goals.pool_k"),
            (Ints{ground, -1, distance, ground, ground, -1, ground, -1, -1, -1, distance, -1, -1,
                  -1, -1, -1}));
  const Ints goal_n = ints_of(*goals, "t.goals.goal_n");
  EXPECT_EQ(goal_n.size(), 1003u);
  // The story ids 501001001 and 501001002 carry character 1001 in their middle digits. Only one of
  // that character's two titles counts as a goal.
  EXPECT_EQ(goal_n[1001], 1);
  EXPECT_EQ(ints_of(*goals, "t.goals.has_fatigue")[1001 * 2 + 1], 1);
  // Rows are addressed by the route race id, so id 3 forces four entries and the unused ids before
  // it hold 0.
  EXPECT_EQ(ints_of(*goals, "t.goals.r_cv2"), (Ints{0, 0, 0, 40}));
}

TEST(ObsSection, WritesCardFeaturesAndRequirementPlans) {
  const CardTables tables;
  const auto training = refpack_training_section(tables.db.handle);
  ASSERT_TRUE(training) << training.error();
  // The file has to be in place before the section is built. Its plan names and turns include
  // texts that are no number or that collide once parsed, and the "_grids" entry must not be
  // counted as a plan.
  write_file_atomic(tables.db.handle.engine_dir / "race_req.json", R"({
    "_grids": {"speed": [300, 400], "power": [1.5]},
    "12": {"distance": 2000, "by_turn": {"20": {"need": {"stamina": {"p80": 30, "p50": 20},
                                                         "speed": {"p80": 12.0}}},
                                         "10": {"need": {"power": {"p80": -4, "p50": 7}}}}},
    "+5": {"by_turn": {"1": {}}}, "5": {"by_turn": {"x": {}, "3": {}}}, "7": {"by_turn": {"x": {}}}})");
  const auto arrays = refpack_obs_section(tables.db.handle, *training);
  ASSERT_TRUE(arrays) << arrays.error();
  const Reals features = *pack_array_f64_by_name(*arrays, "t.obs.card_table");
  // Fifteen features belong to each card, scaled to small fractions. For 30067 the leading 1 marks
  // its type, and rarity 1 appears as 1/3.
  EXPECT_EQ(Reals(features.begin() + 15, features.begin() + 30),
            (Reals{1, 0, 0, 0, 0, 0, 0, 1.0 / 3, 0.5, 0, 15.0 / 40, 0, 0, 0, 0.5}));
  EXPECT_EQ(features[2 * 15 + 13], 1.0);  // race bonus 15
  const Ints styles = ints_of(*arrays, "t.obs.card_style");
  // Style 2 is kept, but the 5 stored for card 100201 is replaced with 0.
  EXPECT_EQ((Ints{styles[100101], styles[100201]}), (Ints{2, 0}));
  // "+5" and "5" both read as 5; both find the plan named 5.
  const Ints index = ints_of(*arrays, "t.req.idx");
  EXPECT_EQ(index.size(), 13u);
  // The lookup runs to the highest plan number, 12, and holds -1 where no plan exists. Both
  // spellings of 5 keep a row of their own, so the plan named "5" is row 1 and 7 and 12 follow at
  // rows 2 and 3.
  EXPECT_EQ((Ints{index[5], index[7], index[12], index[0]}), (Ints{1, 2, 3, -1}));
  EXPECT_EQ(shape_of(*arrays, "t.req.need"), (std::vector<u64>{4, 80, 6}));
  const Ints need = ints_of(*arrays, "t.req.need");
  const auto row = [&](size_t plan, size_t turn) {
    return Ints(need.begin() + (plan * 80 + turn) * 6, need.begin() + (plan * 80 + turn + 1) * 6);
  };
  // Plan 12 has data for turns 10 and 20 only, and each of the 80 turns borrows from the nearest
  // one. Turn 15 is 5 away from both, while turn 16 is 4 away from 20 and so takes its stamina
  // numbers. Needs the borrowed turn does not give stay at the defaults.
  EXPECT_EQ(row(3, 15), (Ints{100, 100, 500, 500, -4, 7}));  // a tie goes to the earlier turn
  EXPECT_EQ(row(3, 16), (Ints{30, 20, 500, 500, 100, 100}));
  EXPECT_EQ(row(0, 79), (Ints{100, 100, 500, 500, 100, 100}));
  // Plan 7 has a by_turn object whose single key "x" is no number. That leaves no usable turn, yet
  // the plan is accepted, unlike one that lacks by_turn altogether.
  EXPECT_EQ(row(2, 40), (Ints{100, 100, 500, 500, 100, 100}));  // no turn: the defaults
  const Ints dflt = ints_of(*arrays, "t.req.dflt");
  EXPECT_EQ(Ints(dflt.begin() + 12, dflt.begin() + 18), (Ints{65, 60, 500, 500, 48, 54}));
  EXPECT_EQ(Ints(dflt.begin() + 6, dflt.begin() + 12), (Ints{100, 100, 500, 500, 100, 100}));
}

TEST(ObsSection, RefusesAPlanWithoutTurns) {
  const CardTables tables;
  const auto training = refpack_training_section(tables.db.handle);
  ASSERT_TRUE(training) << training.error();
  write_file_atomic(tables.db.handle.engine_dir / "race_req.json", R"({"1001": {"distance": 1}})");
  // The error names both the plan and the absent key, so a bad entry can be found in a large file.
  EXPECT_EQ(refpack_obs_section(tables.db.handle, *training).error(), "race_req 1001: by_turn");
  // Writing over the same path and calling again also shows that the section reads the file anew
  // on each call.
  write_file_atomic(tables.db.handle.engine_dir / "race_req.json", "[]");
  EXPECT_EQ(refpack_obs_section(tables.db.handle, *training).error(),
            "race_req.json: not an object");
}

}  // namespace
}  // namespace velmor::engines
