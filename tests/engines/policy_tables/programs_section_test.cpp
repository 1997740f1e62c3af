/*
 * Builds the programs section from small hand-written tables and compares the arrays, so that a
 * default or limit can be traced to a row of SQL. One helper makes the tables, and another writes
 * the card list to the server folder and then runs the build with an empty grand live section. The
 * tests cover program facts and the calendar, the reading of card ids and bonuses, and the texts
 * of failures.
 */
#include <fmt/core.h>

#include "core/files/files.h"
#include "engines/policy_tables/table_fixture.h"
#include "engines/policy_tables/table_sections.h"

namespace velmor::engines {
namespace {

// Programs 1 to 4 run in month 1, first half: 1 and 2 junior races, 3 a later class, 4 a copy.
std::string programs_sql(const std::string& turns = "(1, 1, 1, 1, 1), (1, 25, 1, 1, 2)") {
  // Program 6 points at race instance 16, which has no row, and fan set 2 has no row of order 1;
  // both lead to the fallback values checked below.
  return data::table_sql(
             "single_mode_program(id, month, half, need_fan_count, race_permission, "
             "base_program_id, race_instance_id, fan_set_id)",
             "(1, 1, 1, 0, 1, 0, 11, 1), (2, 1, 1, 500, 1, 0, 12, 2), (3, 1, 1, 0, 3, 0, 13, 3), "
             "(4, 1, 1, 0, 1, 2, 14, 4), (6, 2, 2, 0, 2, 0, 16, 6)") +
         data::table_sql("single_mode_fan_count(fan_set_id, \"order\", fan_count)",
                         "(1, 1, 5000), (1, 2, 2000), (2, 2, 100)") +
         data::table_sql("race_instance(id, race_id)", "(11, 1), (12, 2), (13, 3), (14, 4)") +
         data::table_sql("race(id, grade, course_set)",
                         "(1, 100, 1), (2, 800, 2), (3, 900, 3), (4, 800, 4)") +
         data::table_sql("race_course_set(id, ground, distance)",
                         "(1, 1, 1400), (2, 2, 1401), (3, 1, 2400), (4, 1, 2401)") +
         data::table_sql("single_mode_turn(turn_set_id, turn, month, half, period)", turns) +
         data::table_sql(
             "single_mode_route_race(id, turn, sort_id, condition_type, condition_id, "
             "condition_value_1, target_type, determine_race)",
             "(1, 10, 1, 1, 2, 1, 1, 0)") +
         "CREATE TABLE single_mode_race_group(race_group_id, race_program_id);" +
         data::table_sql("card_data(id)", "(100101)") +
         data::table_sql("support_card_data(id, command_id, rarity)",
                         "(10, 101, 3), (20, 102, 2)") +
         "CREATE TABLE single_mode_live_master_bonus(id, kind, live, t1, a1, b1, c1, d1, t2, a2, "
         "b2, c2, d2, t3, a3, b3, c3, d3);"
         "CREATE TABLE single_mode_live_song_list(id, live_id, live_bonus_type, live_bonus_value);"
         "CREATE TABLE single_mode_live_square(id, square_type, master_bonus_id);";
}

// Only " +17 " with "1.5" and 21 with 4 yield a bonus. The ids 3.0 and "-" give none, the text
// many reads as 0, and the bare 7 is skipped.
constexpr std::string_view kCards =
    R"([{"id": " +17 ", "effects": [{}, {"fan_bonus": "1.5"}]}, {"id": 10, "effects": []},
        {"id": 3.0, "effects": [{"fan_bonus": 9}]}, {"id": "-", "effects": [{"fan_bonus": 9}]},
        {"id": 20, "effects": [{"fan_bonus": "many"}]}, {"id": 21, "effects": [{"fan_bonus": 4}]},
        7])";

Outcome<PackArrays> built(const TableDatabase& db, std::string_view cards = kCards) {
  write_file_atomic(db.handle.server_dir / "data/training_ref/cards.json", cards);
  return refpack_programs_section(db.handle, GrandLiveSection{});
}

TEST(ProgramsSection, WritesProgramFactsAndTheTurnCalendar) {
  const TableDatabase db(programs_sql());
  const auto arrays = built(db);
  ASSERT_TRUE(arrays) << arrays.error();
  // The index is the program id. Program 1 takes its fan count of order 1, and the other cells
  // fall back to 1000.
  EXPECT_EQ(ints_of(*arrays, "t.act.p_fan1"), (Ints{1000, 5000, 1000, 1000, 1000, 1000, 1000}));
  EXPECT_EQ(ints_of(*arrays, "t.act.p_need"), (Ints{0, 0, 500, 0, 0, 0, 0}));
  EXPECT_EQ(ints_of(*arrays, "t.act.p_ground"), (Ints{0, 1, 2, 1, 1, 0, 0}));
  // Distances become bands: 1400 is still in band 0 and 1401 in band 1, 2400 is still in band 2
  // and 2401 in band 3. Ids without a course get -1.
  EXPECT_EQ(ints_of(*arrays, "t.act.p_dist"), (Ints{-1, 0, 1, 2, 3, -1, -1}));
  // Grades 800 and 900 both set this flag, while m_all below lists the grade 800 programs alone.
  EXPECT_EQ(ints_of(*arrays, "t.act.p_maiden"), (Ints{0, 0, 1, 1, 1, 0, 0}));
  EXPECT_EQ(ints_of(*arrays, "t.act.m_all"), (Ints{2, 4}));
  const Ints calendar = ints_of(*arrays, "t.act.cal");
  const Ints maidens = ints_of(*arrays, "t.act.m_slot");
  // Returns the first three of a turn's 32 cells; races are packed to the front and 0 fills the
  // rest.
  const auto row = [](const Ints& cells, size_t turn) {
    return Ints(cells.begin() + turn * 32, cells.begin() + turn * 32 + 3);
  };
  EXPECT_EQ(row(calendar, 1), (Ints{1, 2, 0}));   // junior year: class 1, no copies
  EXPECT_EQ(row(calendar, 25), (Ints{3, 0, 0}));  // classic year: classes 2 and 3
  EXPECT_EQ(row(maidens, 1), (Ints{2, 4, 0}));    // every grade-800 race, copies too
  EXPECT_EQ(ints_of(*arrays, "t.act.t_period")[25], 2);
  // Route race 1 names program 2 and so takes over its need of 500 fans.
  EXPECT_EQ(ints_of(*arrays, "t.act.r_need"), (Ints{0, 500}));
  EXPECT_EQ(shape_of(*arrays, "t.act.sq_feat"), (std::vector<u64>{0, 17}));
}

TEST(ProgramsSection, ReadsCardFanBonusesByTheirIds) {
  // Card 30 raises the highest id, so the arrays indexed by card id have 31 cells.
  const TableDatabase db(programs_sql() + "INSERT INTO support_card_data VALUES (30, 0, 0);");
  const auto arrays = built(db);
  ASSERT_TRUE(arrays) << arrays.error();
  Reals fans(31, 0.0);
  fans[17] = 1.5;
  fans[21] = 4.0;
  EXPECT_EQ(*pack_array_f64_by_name(*arrays, "t.act.c_fan"), fans);
  const Ints kinds = ints_of(*arrays, "t.act.c_kind");
  const Ints rarities = ints_of(*arrays, "t.act.c_rarity");
  EXPECT_EQ((Ints{kinds[10], kinds[20], kinds[11]}), (Ints{101, 102, 0}));
  // Card 30 keeps its stored rarity of 0, while id 11, which has no row, gets 1.
  EXPECT_EQ((Ints{rarities[10], rarities[30], rarities[11]}), (Ints{3, 0, 1}));
}

TEST(ProgramsSection, FailsOnTurnsBeyondItsTables) {
  const auto failure = [](const std::string& sql, std::string_view cards = kCards) {
    const TableDatabase db(sql);
    const auto arrays = built(db, cards);
    return arrays ? std::string("built") : arrays.error();
  };
  // The turn tables hold turns 0 to 79, so 80 is the first one past the end.
  EXPECT_EQ(failure(programs_sql("(1, 80, 1, 1, 1)")), "turn 80 outside the turn tables");
  EXPECT_EQ(failure(programs_sql("(1, -1, 1, 1, 1)")), "turn -1 outside the turn tables");
  std::string crowded = programs_sql();
  // These 31 programs join programs 1 and 2 in turn 1, which makes 33 races for 32 slots.
  for (int id = 100; id < 131; ++id) {
    crowded += fmt::format("INSERT INTO single_mode_program VALUES ({}, 1, 1, 0, 1, 0, 0, 0);", id);
  }
  EXPECT_EQ(failure(crowded), "turn 1: 33 races / 2 maidens > 32");
  EXPECT_EQ(failure(programs_sql(), "{}"), "cards.json: not a list");
}

}  // namespace
}  // namespace velmor::engines
