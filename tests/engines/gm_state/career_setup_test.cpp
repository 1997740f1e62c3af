/*
 * Builds career setups from a tiny master database and a hand-filled world, then checks the start
 * state that the simulator gets from them. A deck is first tested against the game's rules; only
 * an accepted one is built into card tables and kept in the cache under a key made from the cast.
 * The affinity test works on the succession tables alone, without a database. The start state
 * tests show which facts of the career record win over the snapshot, and that the turn's draws
 * repeat for the same input.
 */
#include "engines/gm_state/career_setup.h"

#include "data/sqlite/database.h"
#include "engines/gm_career_record/gm_career_memory.h"
#include "engines/gm_state/start_state.h"
#include "engines/gm_world/gm_world_model.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

// Cards 30001 (chara 1001) and 30002 (chara 1002, of a group with 1003); 30003 is chara 1001
// again. Card 30002's unique effect, open from level 2, names the pair (40, 60).
constexpr const char* kMaster =
    "CREATE TABLE support_card_data (id, chara_id, rarity, effect_table_id, support_card_type);"
    "INSERT INTO support_card_data VALUES (30001, 1001, 3, 1, 1), (30002, 1002, 3, 2, 3),"
    " (30003, 1001, 3, 1, 1);"
    "CREATE TABLE support_card_group (support_card_id, chara_id);"
    "INSERT INTO support_card_group VALUES (30002, 1002), (30002, 1003), (30002, 0);"
    "CREATE TABLE support_card_level (rarity, level, total_exp);"
    "INSERT INTO support_card_level VALUES (3, 1, 0), (3, 2, 10), (3, 3, 30);"
    "CREATE TABLE support_card_effect_table (id, type, init, limit_lv5, limit_lv10, limit_lv15,"
    " limit_lv20, limit_lv25, limit_lv30, limit_lv35, limit_lv40, limit_lv45, limit_lv50);"
    "INSERT INTO support_card_effect_table VALUES (1, 15, 5, -1, -1, -1, -1, -1, -1, -1, -1, -1,"
    " -1), (1, 25, 10, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1), (2, 26, 7, -1, -1, -1, -1, -1,"
    " -1, -1, -1, -1, -1);"
    "CREATE TABLE support_card_unique_effect (id, lv, type_0, value_0, value_0_1, value_0_2,"
    " value_0_3, type_1, value_1, value_1_1, value_1_2, value_1_3);"
    "INSERT INTO support_card_unique_effect VALUES (30002, 2, 116, 1, 8, 40, 60, 15, 3, 0, 0, 0);";

// One world, database and empty cache per instance. Members are destroyed in reverse order, so db
// is gone before folder is removed.
struct SetupFixture {
  TempFolder folder;
  GmWorldModel world;
  std::mutex master_lock;
  CareerSetupCache cache;
  std::optional<MasterDb> db;

  SetupFixture() {
    // The writing Database is a temporary that ends with this statement, before master_mdb_open
    // opens the same file.
    data::Database(folder / "master.mdb", data::Database::Mode::Create).execute(kMaster);
    db.emplace(master_mdb_open(folder / "master.mdb", {}, {}).value());
  }
  Outcome<std::shared_ptr<const CareerSetup>> get(const SimSnapshot& s,
                                                  std::vector<DynValue> parents = {}) {
    const CareerSetupSources sources{world, *db, master_lock};
    // The 2 is the running style, which the finished setup hands back.
    return career_setup_get(cache, sources, s, 2, parents, {});
  }
};

// Ids that a test leaves out are 0, an empty slot. The default trainee 100101 is character 1001,
// the one on card 30001.
SimSnapshot deck(std::array<i64, 6> ids, i64 trainee = 100101) {
  SimSnapshot s;
  s.card_id = trainee;
  s.support_card_ids = ids;
  return s;
}

TEST(CareerSetup, RefusesTheDecksThatTheGameRefuses) {
  struct Row {
    std::array<i64, 6> ids;
    i64 trainee;
    const char* why;
  };
  // A trainee's character is her card id without its last two digits. So 100301 is 1003, a member
  // of card 30002's group, and 109901 is 1099, who is on none of the cards and lets the checks
  // between the cards themselves be reached.
  const Row rows[] = {
      {{30001},
       100101,
       "support card 30001 is the trainee's own character (the game does not allow it)"},
      {{30002}, 100301, "the trainee is a member of group card 30002 (the game does not allow it)"},
      {{30002, 30001, 30002},
       109901,
       "support card 30002 is in the deck twice (the game does not allow it)"},
      {{30001, 30003},
       109901,
       "support cards 30001 and 30003 share a character (the game does not allow it)"},
      {{30001, 39999}, 109901, "support card 39999 is not in master.mdb"},
  };
  for (const Row& r : rows) {
    SetupFixture f;
    auto setup = f.get(deck(r.ids, r.trainee));
    ASSERT_FALSE(setup.ok());
    EXPECT_EQ(setup.error(), r.why);
    // A refused deck leaves the cache empty, so a later call cannot be handed a setup for it.
    EXPECT_FALSE(f.cache.entry.has_value());
  }
}

TEST(CareerSetup, IsBuiltOncePerCast) {
  SetupFixture f;
  // Card 30002 has row 1 of the world's card table, rarity 3, its unique effect from level 2.
  TrainingTable& table = f.world.training;
  // The table is indexed by card id, so it needs 30003 entries to reach 30002; -1 marks a card
  // without a row, here 30001.
  table.card_index.assign(30003, -1);
  table.card_index[30002] = 1;
  table.rarity = {0, 3};
  table.uq_lv = {0, 2};
  table.level_cols = 3;
  // One row of three levels per rarity, starting from rarity 0, so rarity 3 begins at index 3 * 3
  // = 9 with 0, 10, 30. The 10 experience of card 30002 reaches exactly level 2, where its unique
  // effect opens.
  table.level_exp = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 30};
  SimSnapshot s = deck({30001, 30002, 0, 0, 0, 0}, 109901);
  s.support_card_exp = {0, 10, 0, 0, 0, 0};
  // Bonds are matched by target id and not by list order: id 1 has 20 and id 2 has 55, which puts
  // 20 into the first slot.
  s.eval_target_ids = {2, 1};
  s.evaluations = {55, 20};
  auto first = f.get(s);
  ASSERT_TRUE(first.ok()) << first.error();
  const SetupCardTables& cards = *(*first)->cards;
  // Card 30001 gives 5 through effect type 15 and card 30002 gives 3 through its unique effect.
  EXPECT_EQ(cards.race_bonus_total, 5 + 3);  // card 30002's unique type 15 is open at level 2
  // Effect type 25 fills the first number of a pair and type 26 the second, each read from the
  // card in that slot.
  EXPECT_EQ(cards.event_pairs[0], (std::pair<i64, i64>{10, 0}));
  EXPECT_EQ(cards.event_pairs[1], (std::pair<i64, i64>{0, 7}));
  EXPECT_EQ(cards.bonds, (std::array<i64, 6>{20, 55, 0, 0, 0, 0}));
  EXPECT_EQ((*first)->running_style, 2);
  // The simulator reads the same figures from its deck tables.
  ASSERT_NE(cards.trainee_tables, nullptr);
  EXPECT_EQ(cards.trainee_tables->race_bonus_percent, 8);
  EXPECT_EQ(cards.trainee_tables->event_bonus[1], (std::pair<i64, i64>{0, 7}));
  EXPECT_EQ(cards.trainee_tables->skill_bonus[1].amount, 40);  // the type-116 pair
  EXPECT_EQ(gm_start_state(SimWorld{}, **first, s, GmCareerMemory{}).scenario_tables,
            cards.trainee_tables);

  // The same input has to return the very same object and not an equal copy.
  EXPECT_EQ(f.get(s)->get(), first->get());
  s.support_card_exp[0] = 5;
  // A card's experience is part of the key. Since first still holds the old setup, the new one
  // cannot land at the same address and make this comparison fail by chance.
  EXPECT_NE(f.get(s)->get(), first->get());
}

TEST(CareerSetup, AnEmptyDeckPassesWithNothingButBonds) {
  SetupFixture f;
  SimSnapshot s = deck({});
  s.eval_target_ids = {3};
  s.evaluations = {70};
  auto setup = f.get(s);
  ASSERT_TRUE(setup.ok()) << setup.error();
  EXPECT_EQ((*setup)->cards->race_bonus_total, 0);
  // Target id 3 fills the third bond although no card sits in that slot.
  EXPECT_EQ((*setup)->cards->bonds[2], 70);
  EXPECT_EQ((*setup)->cards->special_pairs[0], (std::pair<i64, i64>{}));
}

TEST(CareerSetup, TheKeyCarriesEachParentButOneParentGivesNoRows) {
  SetupFixture f;
  const std::vector<DynValue> parents{R"({"trained_chara_id": "77", "factor_info_array": [)"
                                      R"({"factor_id": 101}]})"_json};
  const auto key = career_setup_key(deck({}), 2, parents, {});
  // The parent's id is given as text, and the key still ends with the number 77.
  EXPECT_EQ(key.back(), 77);
  auto setup = f.get(deck({}), parents);
  ASSERT_TRUE(setup.ok());
  // Rows need two parents; with one the setup is still built, only without succession.
  EXPECT_FALSE((*setup)->succession.has_value());
  EXPECT_EQ(career_setup_key(deck({}), 2, {}, std::vector<i64>{5}).size(), 14U + 2U);
}

TEST(SuccessionAffinity, SharedEligibleWinsAddToBothParents) {
  GmWorldModel world;
  auto tables = std::make_shared<SuccessionTables>();
  // Win 7 is not in this list, so it adds nothing although both parents have it.
  tables->g1_saddle_ids = {1, 2, 3};
  tables->relations.relation_points = {{9, 5}};
  tables->relations.chara_relations = {{1001, {9}}, {1002, {9}}, {1010, {9}}};
  world.succession = tables;
  const DynValue p1 = R"({"card_id": 100201, "win_saddle_id_array": [1, 2, 7],
      "factor_info_array": [{"factor_id": 101}],
      "succession_chara_array": [{"position_id": 10, "card_id": 100101,
                                  "win_saddle_id_array": [1], "factor_info_array": []}]})"_json;
  const DynValue p2 = R"({"card_id": 101001, "win_saddle_id_array": [2, 1, 7],
      "factor_info_array": [{"factor_id": 201}]})"_json;
  const std::vector<DynValue> parents{p1, p2};
  const auto rows = succession_rows_with_affinity(world, parents, 100101);
  ASSERT_TRUE(rows.has_value());
  ASSERT_EQ(rows->persons.size(), 6U);
  EXPECT_EQ(rows->persons[2].chara_id, 0);  // no grandparent at position 20
  // rel(p1, p2) 5 and two shared eligible wins 6; the trainee 1001 shares 9 with each.
  const i64 pair = 5 + 6;
  const i64 a1 = 5 + 3;  // rel(1001, 1002, 1001) and win 1 shared with the grandparent
  const i64 a2 = 0;      // rel(t, p, 0) holds no other chara
  EXPECT_EQ(rows->persons[1].affinity, a1);
  EXPECT_EQ(rows->persons[2].affinity, a2);
  // Parent 1 comes to 5 + 11 + 8 + 0 = 24: her tie to the trainee, the pair, and her two
  // grandparents.
  EXPECT_EQ(rows->persons[0].affinity, 5 + pair + a1 + a2);
  // Parent 2 names no grandparents and so stops at 5 + 11 = 16.
  EXPECT_EQ(rows->persons[3].affinity, 5 + pair);

  // One parent without a factor list is enough to drop the rows of both.
  const std::vector<DynValue> no_factors{p1, R"({"card_id": 101001})"_json};
  EXPECT_FALSE(succession_rows_with_affinity(world, no_factors, 100101).has_value());
}

TEST(GmStartState, TakesTheCareersOwnFactsOverTheSimulatorsStart) {
  SimWorld world;
  CareerSetup setup;
  GmCareerMemory record;
  record.races_before = {{35, 9001, 1}, {37, 9002, 3}, {38, 9003, 1}};
  record.running_style = 5;
  SimSnapshot s;
  s.turn = 38;
  s.training_levels = {2, 2, 2, 2, 2};
  const SimState camp = gm_start_state(world, setup, s, record);
  // Turn 38 lies in a camp, where every facility counts as level 5 whatever the snapshot says; at
  // turn 41 the snapshot's 2 applies again.
  EXPECT_EQ(camp.facility_levels, (std::array<i64, 5>{5, 5, 5, 5, 5}));
  EXPECT_EQ(camp.race_history.size(), 2U);  // not the row of the current turn
  // Turn 37 has a race and turn 36 has none, so the run that leads up to turn 38 is one race long.
  EXPECT_EQ(camp.race_streak, 1);
  EXPECT_EQ(camp.race_wins, 1);
  EXPECT_EQ(camp.retries_left, 0);  // no race continue held

  s.turn = 41;
  record.item95_number = 5;
  record.race_retries_before = 1;
  record.running_style = 4;
  const SimState later = gm_start_state(world, setup, s, record);
  EXPECT_EQ(later.facility_levels, (std::array<i64, 5>{2, 2, 2, 2, 2}));
  // Holding 5 does not mean 5 re-runs: with one already used, 2 are left.
  EXPECT_EQ(later.retries_left, 2);
  EXPECT_EQ(later.running_style, 4);
}

TEST(GmStartState, TheTurnsDrawsAreFixedByTurnAndCard) {
  SimWorld world;
  CareerSetup setup;
  GmCareerMemory record;
  SimSnapshot s;
  s.turn = 30;
  s.chara_effect_ids = {102, 101};
  s.support_card_ids = {0, 0, 30067, 30081, 0, 0};
  const SimState a = gm_start_state(world, setup, s, record);
  // The second call repeats the first with the same input. A draw from a running generator would
  // make the two states differ.
  const SimState b = gm_start_state(world, setup, s, record);
  EXPECT_GE(a.condition_102_turns, 1);
  EXPECT_EQ(a.condition_102_turns, b.condition_102_turns);
  EXPECT_EQ(a.card_effect_turns, b.card_effect_turns);
  EXPECT_GE(a.card_effect_turns[2], 1);
  EXPECT_EQ(a.card_effect_turns[3], 0);  // card 30081 without condition 100

  record.condition_102_value = 9;
  // A value in the record replaces the draw.
  EXPECT_EQ(gm_start_state(world, setup, s, record).condition_102_turns, 9);
  EXPECT_GE(gm_turn_draw(0), 0.0);
  // The largest input must stay below 1. Converted directly, it would round up to 2^64 as a
  // double, and dividing by 2^64 would give exactly 1.
  EXPECT_LT(gm_turn_draw(~0ULL), 1.0);
}

}  // namespace
}  // namespace velmor::engines
