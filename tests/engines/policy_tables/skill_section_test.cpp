/*
 * Checks the skill arrays: the score of each stat value, ratings scaled by fit grades, and the
 * purchase options with their tiers, prices and offers. Each test puts its rows into a database
 * and passes it to a helper that runs the skills builder and then the skill builder on its result.
 * Data the builder can't represent must come back as an error naming the skill.
 */
#include "engines/policy_tables/table_fixture.h"
#include "engines/policy_tables/table_sections.h"

namespace velmor::engines {
namespace {

// The default need and offer rows name skill 0, which no test defines, so they put nothing on
// sale.
std::string skill_sql(const std::string& skills, const std::string& needs = "(0, 0)",
                      const std::string& sets = "(0, 0, 0)") {
  return data::table_sql(
             "skill_data(id, group_id, rarity, group_rate, grade_value, condition_1, condition_2)",
             skills) +
         data::table_sql("single_mode_skill_need_point(id, need_skill_point)", needs) +
         data::table_sql("available_skill_set(available_skill_set_id, skill_id, need_rank)", sets);
}

// A failure of the first builder is handed on unchanged, so an expected error text may come from
// either step.
Outcome<PackArrays> built(const TableDatabase& db) {
  const auto skills = refpack_skills_section(db.handle);
  if (!skills) return skills.failure();
  return refpack_skill_section(db.handle, *skills);
}

TEST(SkillSection, ScoresStatsByTheRunningSum) {
  const TableDatabase db(skill_sql("(200012, 20001, 1, 1, 100, '', '')"));
  const auto arrays = built(db);
  ASSERT_TRUE(arrays) << arrays.error();
  const Ints stat = ints_of(*arrays, "t.sk.stat");
  ASSERT_EQ(stat.size(), 2501u);
  // One cell for each stat value from 0 to 2500. The tail is the last step of the sum, 23905 -
  // 23884 = 21.
  const std::pair<size_t, i64> cells[] = {{1, 0},        {2, 1},        {3, 2},       {5, 2},
                                          {50, 25},      {100, 66},     {1200, 3841}, {2000, 14280},
                                          {2001, 14298}, {2499, 23884}, {2500, 23905}};
  for (const auto& [k, score] : cells) EXPECT_EQ(stat[k], score) << k;
  EXPECT_EQ(ints_of(*arrays, "t.sk.tail"), (Ints{21}));
  EXPECT_EQ(ints_of(*arrays, "t.sk.cap"), (Ints{4096}));
  EXPECT_EQ(ints_of(*arrays, "t.sk.gmax"), (Ints{64}));
}

TEST(SkillSection, FillsConditionSlotsAndScalesTheRatingByFitGrades) {
  // An @ separates alternatives and each usable one takes a slot, so the first skill fills two.
  // The alternatives 'distance_type==x' and 'phase==1' take none, and a second condition that is a
  // number or NULL adds none either.
  const TableDatabase db(
      skill_sql("(199999, 19999, 5, 1, 100, 'running_style==2&distance_type==3@running_style==4', "
                "'distance_type==x@phase==1'), "
                "(200011, 20001, 1, 1, 5, 'running_style==1', ''), "
                "(200021, 20002, 1, 1, 100, 'distance_type==4', 7), "
                "(200031, 20003, 1, 1, 80, 'running_style==0', NULL)"));
  const auto arrays = built(db);
  ASSERT_TRUE(arrays) << arrays.error();
  EXPECT_EQ(ints_of(*arrays, "t.sk.style"), (Ints{2, 4, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(ints_of(*arrays, "t.sk.dist"), (Ints{3, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(ints_of(*arrays, "t.sk.has"), (Ints{1, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}));
  const Ints value = ints_of(*arrays, "t.sk.value");
  // Four slots per skill and a 4 × 4 grid per slot, where a is the style grade and b the distance
  // grade. The factors run 1.1, 0.9, 0.8, 0.7.
  const auto at = [&](size_t skill, size_t slot, size_t a, size_t b) {
    return value[((skill * 4 + slot) * 4 + a) * 4 + b];
  };
  // Both grades apply to this slot: 100 × 1.1 × 1.1 = 121, and at the lowest grades 100 × 0.7 ×
  // 0.7 = 49.
  EXPECT_EQ(at(0, 0, 0, 0), 121);
  EXPECT_EQ(at(0, 0, 3, 3), 49);
  EXPECT_EQ(at(0, 1, 1, 2), 90);
  EXPECT_EQ(at(1, 0, 0, 3), 6);  // 5 × 1.1 lies just above 5.5
  EXPECT_EQ(at(1, 0, 2, 0), 4);
  // This skill has a distance but no style, so a = 3 is ignored and b = 2 gives 100 × 0.8.
  EXPECT_EQ(at(2, 0, 3, 2), 80);
  EXPECT_EQ(at(3, 0, 2, 1), 80);  // style 0 and no distance: the rating as it is
  EXPECT_EQ(at(0, 2, 0, 0), 0);
  EXPECT_EQ(ints_of(*arrays, "t.sk.plain"), (Ints{100, 5, 100, 80}));
  EXPECT_EQ(ints_of(*arrays, "t.sk.unique"), (Ints{1, 0, 0, 0}));
}

// The limit covers both condition columns together: three alternatives in the first and two in the
// second make five.
TEST(SkillSection, RefusesASkillWithMoreThanFourConditions) {
  const TableDatabase db(
      skill_sql("(200011, 20001, 1, 1, 5, 'running_style==1@running_style==2@distance_type==1', "
                "'distance_type==2@running_style==3')"));
  EXPECT_EQ(built(db).error(), "skill 200011: 5 conditions");
}

TEST(SkillOptions, ListTheSkillsOnSaleWithTheirTiersPricesAndOffers) {
  const TableDatabase db(skill_sql(
      "(200011, 20001, 2, 2, 400, '', ''), (200012, 20001, 1, 1, 200, '', ''), "
      "(200021, 20002, 0, 1, 0, '', ''), (300011, 30001, 1, 1, 10, '', '')",
      "(200011, 200), (200012, 75), (200012, 100), (200021, 50), (999991, 5)",
      "(100101, 200012, 3), (100101, 200011, 2), (100101, 200012, 1), (100101, 999991, 4), "
      "(100201, 200021, 2)"));
  const auto arrays = built(db);
  ASSERT_TRUE(arrays) << arrays.error();
  // One option with two tiers. 300011 has no need row, 200021 has a price but rarity 0 and grade
  // value 0, and 999991 has no skill row; none of them becomes an option.
  EXPECT_EQ(shape_of(*arrays, "t.sk.opt"), (std::vector<u64>{1, 2}));
  EXPECT_EQ(ints_of(*arrays, "t.sk.opt"), (Ints{0, 1}));  // group 20001: 200011 and 200012
  EXPECT_EQ(ints_of(*arrays, "t.sk.rar"), (Ints{2, 1}));
  EXPECT_EQ(ints_of(*arrays, "t.sk.chain"), (Ints{1, -1, -1, -1}));
  const Ints price = ints_of(*arrays, "t.sk.price");
  // Six hint levels with two prices each, the second lower by a further tenth of the base. At
  // level 4 of 200 that is 35% off, 130, and then 110.
  EXPECT_EQ(Ints(price.begin(), price.begin() + 12),
            (Ints{200, 180, 180, 160, 160, 140, 140, 120, 130, 110, 120, 100}));
  EXPECT_EQ(price[12 + 8], 65);  // the later need row of 200012, 100, at hint level 4
  EXPECT_EQ(ints_of(*arrays, "t.sk.cards"), (Ints{100101, 100201}));
  // For card 100101, rank 1 comes from 200012, whose rows say 3 and 1, and rank 2 from 200011. 127
  // means not offered: card 100201 lists just 200021, which is no option.
  EXPECT_EQ(ints_of(*arrays, "t.sk.avail"), (Ints{1, 2, 127, 127}));
  EXPECT_EQ(ints_of(*arrays, "t.sk.krar"), (Ints{2, 1, 0, 1}));
}

// A priced skill of rarity 5 stops the build instead of being skipped.
TEST(SkillOptions, RefuseAUniqueSkillOnSale) {
  const TableDatabase db(skill_sql("(100011, 10001, 5, 1, 100, '', '')", "(100011, 50)"));
  EXPECT_EQ(built(db).error(), "skill 100011: chain []");
}

}  // namespace
}  // namespace velmor::engines
