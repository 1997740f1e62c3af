/*
 * Checks the arrays built from route races, their race groups and the character cards. One helper
 * writes the tables as SQL, with or without an optional column, another runs the builder and hands
 * back its arrays, and the tests read these by name. Route race arrays are indexed by id, while
 * groups and characters get dense positions.
 */
#include "engines/policy_tables/route_races.h"

#include "engines/policy_tables/table_fixture.h"

namespace velmor::engines {
namespace {

// The optional column's name and its value 7 in each row are added together, so that columns and
// values stay equal in number.
std::string route_sql(bool generate_column) {
  const std::string columns =
      "id, turn, sort_id, condition_type, condition_id, condition_value_1, target_type, "
      "determine_race" +
      std::string(generate_column ? ", determine_race_for_generate" : "");
  const std::string generate = generate_column ? ", 7" : "";
  return data::table_sql("single_mode_route_race(" + columns + ")",
                         "(1, 10, 1, 1, 500, 3, 1, 0" + generate + "), (3, 30, 2, 9, 600, 0, 3, 1" +
                             generate + "), (4, 40, 3, 2, 600, 0, 1, 0" + generate +
                             "), (5, 50, 4, 1, 101, 1, 1, 0" + generate +
                             "), (6, 90, 5, 1, 500, 1, 1, 0" + generate + ")") +
         data::table_sql("single_mode_race_group(race_group_id, race_program_id)",
                         "(600, 101), (500, 102), (500, 103), (500, 104), (500, 105), (700, 9)") +
         data::table_sql("single_mode_program(id, race_instance_id)",
                         "(101, 1), (102, 1), (103, 1), (104, 1), (105, 2)") +
         data::table_sql("race_instance(id, race_id)", "(1, 1), (2, 2)") +
         data::table_sql("race(id, course_set)", "(1, 1), (2, 5)") +
         data::table_sql("race_course_set(id)", "(1)") +
         data::table_sql("card_data(id)", "(100101), (100102), (100201)");
}

// (id, month, half, need_fan_count, race_permission, base_program_id)
const std::vector<IntRow> kPrograms = {{101, 1, 1, 3000, 1, 0}, {102, 1, 1, 0, 1, 0}};

// Throws when the builder fails, so that the tests can work on plain arrays.
PackArrays built(const TableDatabase& db) {
  PackArrays arrays;
  SectionWriter writer{arrays, "t.act"};
  const auto done = route_race_arrays(db.handle, writer, kPrograms);
  if (!done) throw Error("TestError", done.error());
  return arrays;
}

TEST(RouteRaceArrays, WriteEachRouteRaceAtItsId) {
  const TableDatabase db(route_sql(true));
  const PackArrays arrays = built(db);
  // The seven cells stand for ids 0 to 6; 0 and 2 have no row and stay 0.
  EXPECT_EQ(ints_of(arrays, "t.act.r_ok"), (Ints{0, 1, 0, 1, 1, 1, 1}));
  EXPECT_EQ(ints_of(arrays, "t.act.r_turn"), (Ints{0, 10, 0, 30, 40, 50, 90}));
  EXPECT_EQ(ints_of(arrays, "t.act.r_det"), (Ints{0, 0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(ints_of(arrays, "t.act.r_gen"), (Ints{0, 7, 0, 7, 7, 7, 7}));
  // Race 5 names program 101 directly and gets 1; the others name a group and get 2.
  EXPECT_EQ(ints_of(arrays, "t.act.r_kind"), (Ints{0, 2, 0, 2, 2, 1, 2}));
  // Group 500 has position 0 and group 600 position 1. Cells without a group also read 0, so
  // r_kind has to be checked first.
  EXPECT_EQ(ints_of(arrays, "t.act.r_group"), (Ints{0, 0, 0, 1, 1, 0, 0}));
  EXPECT_EQ(ints_of(arrays, "t.act.r_need"), (Ints{0, 0, 0, 0, 0, 3000, 0}));
  // Group 500 loses the member whose race has no course; group 700's only member has no race.
  EXPECT_EQ(shape_of(arrays, "t.act.g_members"), (std::vector<u64>{3, 3}));
  EXPECT_EQ(ints_of(arrays, "t.act.g_members"), (Ints{102, 103, 104, 101, 0, 0, 0, 0, 0}));
  // The character is the card id without its last two digits: 100101 and 100102 both give 1001.
  // The array ends at the highest character, and -1 marks ids without a card.
  const Ints chara_index = ints_of(arrays, "t.act.chara_index");
  ASSERT_EQ(chara_index.size(), 1003u);  // characters 1001 and 1002, from three cards
  EXPECT_EQ(chara_index[1001], 0);
  EXPECT_EQ(chara_index[1002], 1);
  EXPECT_EQ(chara_index[1000], -1);
}

TEST(RouteRaceArrays, DrawEachPickFromAGeneratorOfItsOwnCell) {
  const TableDatabase db(route_sql(true));
  const PackArrays arrays = built(db);
  EXPECT_EQ(shape_of(arrays, "t.act.g_pick"), (std::vector<u64>{80, 2, 4}));
  const Ints picks = ints_of(arrays, "t.act.g_pick");
  // Cells run by turn, then character, then pick. With 2 characters and 4 cells each, turn 10 and
  // character 1 start at (10 * 2 + 1) * 4 = 84.
  const auto row = [&](size_t turn, size_t chara) {
    return Ints(picks.begin() + (turn * 2 + chara) * 4, picks.begin() + (turn * 2 + chara + 1) * 4);
  };
  // Turns 10 and 30 name a group to run or win; 40 is of another condition, 90 past the tables.
  EXPECT_EQ(row(10, 0), (Ints{0, 0, 0, 0}));
  EXPECT_EQ(row(10, 1), (Ints{0, 0, 1, 1}));
  EXPECT_EQ(row(30, 0), (Ints{0, 0, 1, 1}));
  EXPECT_EQ(row(30, 1), (Ints{0, 0, 0, 0}));
  EXPECT_EQ(row(40, 1), (Ints{0, 0, 0, 0}));
  // The two rows of 0, 0, 1, 1 above account for all four nonzero cells, so every other cell is 0.
  EXPECT_EQ(std::count_if(picks.begin(), picks.end(), [](i64 pick) { return pick != 0; }), 4);
}

TEST(RouteRaceArrays, ReadZeroWithoutTheGenerateColumn) {
  const TableDatabase db(route_sql(false));
  EXPECT_EQ(ints_of(built(db), "t.act.r_gen"), (Ints{0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace velmor::engines
