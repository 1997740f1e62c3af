/*
 * Checks how a score becomes a grade by the built-in bounds, and a numbered label by the
 * thresholds read from a file.
 */
#include "data/tables/rank_grades.h"

#include "support/support.h"

namespace velmor::data {
namespace {

TEST(RankGrades, ABoundBelongsToTheGradeAboveIt) {
  EXPECT_EQ(rank_grade_of_score(-5), "G");
  // One point below the bound of SS, which 17500 itself reaches.
  EXPECT_EQ(rank_grade_of_score(17499), "S+");
  EXPECT_EQ(rank_grade_of_value("17500"), "SS");
  EXPECT_EQ(rank_grade_of_score(175900), "LS");
  EXPECT_EQ(rank_grade_of_value({}), std::nullopt);
}

TEST(RankGrades, TheRowsOfOneGradeAreNumbered) {
  const TempFolder base;
  base.write(
      "data/rank_thresholds.json",
      R"([{"min_value": 20400}, {"min_value": 0}, {"min_value": 19600}, {"min_value": 20000}])");
  const auto table = rank_thresholds_load(base.path());
  // Sorted, the rows start at 0, 19600, 20000 and 20400. The score 19999 is in the first UG row,
  // which has no number, and 20400 opens the third, UG2.
  EXPECT_EQ(rank_label_of(19999, table), "UG");
  EXPECT_EQ(rank_label_of("20400", table), "UG2");
  EXPECT_EQ(rank_label_of(-1, table), std::nullopt);

  // One unreadable bound empties the whole table.
  base.write("data/rank_thresholds.json", R"([{"min_value": 0, "max_value": "abc"}])");
  EXPECT_TRUE(rank_thresholds_load(base.path()).empty());
}

}  // namespace
}  // namespace velmor::data
