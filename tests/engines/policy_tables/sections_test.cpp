/*
 * Runs the race and career table builders on small hand-written databases and compares the named
 * integer arrays they return with values worked out by hand. A test writes its rows as SQL, opens
 * them through TableDatabase, calls the builder and reads arrays by name. The career builder also
 * needs the result of the skills builder, so that one has to run and succeed first.
 */
#include "engines/policy_tables/table_fixture.h"
#include "engines/policy_tables/table_sections.h"

namespace velmor::engines {
namespace {

// Program 4 is absent, and program 6 points at instance 99, which has no row, so the arrays must
// cope with a gap inside the id range and with a broken link at its end.
std::string race_sql() {
  return data::table_sql("single_mode_program(id, race_instance_id)",
                         "(1, 11), (2, 12), (3, 13), (5, 15), (6, 99)") +
         data::table_sql("race_instance(id, race_id)", "(11, 1), (12, 2), (13, 3), (15, 5)") +
         data::table_sql("race(id, grade, course_set, entry_num)",
                         "(1, 100, 30, 18), (2, 800, 10, 12), (3, 555, 30, 9), (5, 900, 20, 16)") +
         data::table_sql("race_course_set(id, distance, ground)",
                         "(10, 1400, 1), (20, 2401, 2), (30, 1801, 1)") +
         data::table_sql(
             "single_mode_rival(chara_id, race_program_id, turn, rival_chara_id, condition_type)",
             "(1001, 2, 0, 1002, 1), (1001, 2, 0, 1002, 1), (1001, 2, 10, 1003, 1), "
             "(1001, 2, 20, 1003, 1), (1001, 3, 25, 1001, 1), (1001, 3, 25, 1004, 2), "
             "(1003, 5, 96, 1001, 1), (1003, 6, 30, 1001, 1)") +
         data::table_sql("card_data(id, running_style)",
                         "(100101, 2), (100201, 0), (100301, 5), (100401, 4)") +
         data::table_sql("skill_data(id)", "(900000), (199999), (200000), (899999)");
}

TEST(RacesSection, WritesRaceFactsRivalsStylesAndUniqueSkills) {
  const TableDatabase db(race_sql());
  const auto arrays = refpack_races_section(db.handle);
  ASSERT_TRUE(arrays) << arrays.error();
  // The index is the program id, with 0 for the unused ids 0 and 4. Program 2 goes through
  // instance 12 to race 2, whose grade 800 becomes 5.
  EXPECT_EQ(ints_of(*arrays, "t.rt.grade"), (Ints{0, 0, 5, 7, 0, 6}));
  // Positions among the course sets sorted by id: 10 is 0, 20 is 1, 30 is 2. Program 2's course 0
  // therefore looks the same as a gap.
  EXPECT_EQ(ints_of(*arrays, "t.rt.course"), (Ints{0, 2, 0, 2, 0, 1}));
  EXPECT_EQ(ints_of(*arrays, "t.rt.dtype"), (Ints{0, 3, 1, 3, 0, 4}));
  EXPECT_EQ(ints_of(*arrays, "t.rt.dirt"), (Ints{0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(ints_of(*arrays, "t.rt.n_courses"), (Ints{3}));
  // Program 6 has no race, so P is 6 and its rival row is never returned.
  EXPECT_EQ(shape_of(*arrays, "t.rt.rivals"), (std::vector<u64>{3, 6, 4}));
  const Ints rivals = ints_of(*arrays, "t.rt.rivals");
  // Flat offset into the 3 × 6 × 4 array. For program 2 of row 1 in year 0 it is (1 * 6 + 2) * 4 +
  // 0 = 32.
  const auto cell = [&](i64 row, i64 program, i64 year) {
    return rivals[(row * 6 + program) * 4 + year];
  };
  // Turn 0 counts in every year; the same rival twice in one group once; two turns of one year add.
  EXPECT_EQ((Ints{cell(1, 2, 0), cell(1, 2, 1), cell(1, 2, 2), cell(1, 2, 3)}), (Ints{3, 1, 1, 1}));
  EXPECT_EQ(cell(1, 3, 1), 0);  // herself, and a condition of another type
  EXPECT_EQ(cell(2, 5, 3), 1);  // turn 96 is the last year
  // Sized by the highest trainee id plus one, 1003 + 1. Rows start at 1, which leaves row 0 for
  // ids without rivals.
  const Ints lookup = ints_of(*arrays, "t.rt.chara_lookup");
  EXPECT_EQ(lookup.size(), 1004u);
  EXPECT_EQ(lookup[1001], 1);
  EXPECT_EQ(lookup[1003], 2);
  // Styles 0 and 5 are dropped, so just the cards with 2 and 4 remain.
  EXPECT_EQ(ints_of(*arrays, "t.rt.card_style_ids"), (Ints{100101, 100401}));
  EXPECT_EQ(ints_of(*arrays, "t.rt.card_style_vals"), (Ints{2, 4}));
  // By id: 199999, 200000, 899999, 900000.
  EXPECT_EQ(ints_of(*arrays, "t.rt.unique"), (Ints{1, 0, 0, 1}));
}

TEST(RacesSection, EmptyTablesGiveOneCellArrays) {
  const TableDatabase db(
      "CREATE TABLE single_mode_program(id, race_instance_id); CREATE TABLE race_instance(id, "
      "race_id); CREATE TABLE race(id, grade, course_set, entry_num); CREATE TABLE "
      "race_course_set(id, distance, ground); CREATE TABLE single_mode_rival(chara_id, "
      "race_program_id, turn, rival_chara_id, condition_type); CREATE TABLE card_data(id, "
      "running_style); CREATE TABLE skill_data(id);");
  const auto arrays = refpack_races_section(db.handle);
  ASSERT_TRUE(arrays) << arrays.error();
  // Even without programs there is one cell to index, whereas the per-skill array below is really
  // empty.
  EXPECT_EQ(ints_of(*arrays, "t.rt.grade"), (Ints{0}));
  EXPECT_EQ(ints_of(*arrays, "t.rt.n_courses"), (Ints{0}));
  EXPECT_EQ(shape_of(*arrays, "t.rt.rivals"), (std::vector<u64>{1, 1, 4}));
  EXPECT_EQ(ints_of(*arrays, "t.rt.chara_lookup"), (Ints{0}));
  EXPECT_EQ(shape_of(*arrays, "t.rt.unique"), (std::vector<u64>{0}));
}

TEST(CareerSection, FollowsEachSkillDownItsRateChain) {
  // Rates 2 and 3 exercise the walk down a group; group 4001 has no rate 1, so its chain must stop
  // early.
  const TableDatabase db(data::table_sql(
      "skill_data(id, group_id, rarity, group_rate)",
      "(10011, 1001, 2, 3), (10012, 1001, 2, 2), (10013, 1001, 1, 2), (10014, 1001, 1, 1), "
      "(20011, 2001, 2, 2), (20012, 2001, 3, 1), (30011, 3001, 0, 1), (40011, 4001, 2, 3), "
      "(40012, 4001, 2, 2)"));
  const auto skills = refpack_skills_section(db.handle);
  ASSERT_TRUE(skills) << skills.error();
  const auto arrays = refpack_career_section(db.handle, *skills, {0, 1, 2, 3, 4, 5, -1}, {7, 8});
  ASSERT_TRUE(arrays) << arrays.error();
  const auto at = [&](i64 id) { return skills->id_index.at(id); };
  // Two cells per skill, nearest lower tier first and -1 once the chain ends. 10011 has rate 3 and
  // goes to 10012 at rate 2, not to 10013 of lower rarity, then to 10014 at rate 1.
  EXPECT_EQ(ints_of(*arrays, "t.car.inf"),
            (Ints{at(10012), at(10014), at(10014), -1, at(10014), -1, -1, -1,  // group 1001
                  -1, -1, -1, -1,  // 2001: rarity 3 is above
                  -1, -1,          // 3001
                  at(40012), -1, -1, -1}));
  const Ints khint = ints_of(*arrays, "t.car.khint");
  EXPECT_EQ(khint[static_cast<size_t>(at(30011))], -1);  // rarity 0 is looked up as 1
  EXPECT_EQ(khint[static_cast<size_t>(at(10013))], *skills->group_position(1001, 1));
  // Kind 5 is folded into 0, while -1 passes through unchanged.
  EXPECT_EQ(ints_of(*arrays, "t.car.sq_kind"), (Ints{0, 1, 2, 3, 4, 0, -1}));
  EXPECT_EQ(ints_of(*arrays, "t.car.gold_h"), (Ints{7, 8}));
  EXPECT_EQ(*pack_array_f64_by_name(*arrays, "t.car.knobs"), (Reals{1.0, 0.3, 1.0, 1.0}));
}

}  // namespace
}  // namespace velmor::engines
