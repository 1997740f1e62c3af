/*
 * Feeds small JSON documents to gm_residuals_parse and checks the parsed columns, the row pools by
 * class and turn, the year-end data and the mood counts. Rows are arrays read by position: class,
 * turn, five stats, skill points and vital come first, the link flag last. The helpers build on
 * one another: t_row writes a row, repeat_rows joins several, rows_doc wraps them in a document
 * and parsed runs the parser.
 */
#include "engines/gm_world/residuals_parse.h"

#include <string>

#include "support/support.h"

namespace velmor::engines {
namespace {

// A refused document fails the expectation and yields an empty GmResiduals, because a function
// that returns a value cannot use ASSERT to stop the test.
GmResiduals parsed(const std::string& text, bool global = false) {
  auto result = gm_residuals_parse(text, global);
  EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error());
  return result.ok() ? *result : GmResiduals{};
}

std::string rows_doc(const std::string& rows, const std::string& more = "") {
  return R"({"rows": [)" + rows + "]" + more + "}";
}

// A T row of the given turn whose speed is `speed`.
std::string t_row(int turn, int speed, const char* klass = "T", int link = 0) {
  return std::string("[\"") + klass + "\"," + std::to_string(turn) + "," + std::to_string(speed) +
         ",0,0,0,0,0,0,0,0,-1,-1,0,0," + std::to_string(link) + "]";
}

// The speed of a row is its index in the run, so rows of one turn can still be told apart.
std::string repeat_rows(int count, int turn, const char* klass = "T", int link = 0) {
  std::string out;
  for (int i = 0; i < count; ++i) out += (out.empty() ? "" : ",") + t_row(turn, i, klass, link);
  return out;
}

TEST(ResidualsParse, RefusesWhatItCannotRead) {
  const std::pair<std::string, std::string> cases[] = {
      {"{", "residuals: "},
      {"[]", "residuals: no rows"},
      {R"({"rows": {}})", "residuals: no rows"},
      {rows_doc("5"), "residuals: row"},
      {rows_doc(R"(["t", 3])"), "residuals: class"},
      {rows_doc("[]"), "residuals: class"},
      {rows_doc(R"(["T", 1.0])"), "residuals: turn"},
      {rows_doc(R"(["T"])"), "residuals: turn"},
      {rows_doc("", R"(, "modelled": ["Goddess"])"), "residuals: unknown modelled reward Goddess"},
  };
  // The table holds the start of a message; for broken JSON the rest comes from the JSON reader
  // and must also name a position.
  for (const auto& [text, error] : cases) {
    auto result = gm_residuals_parse(text, false);
    ASSERT_FALSE(result.ok()) << text;
    EXPECT_EQ(result.error().substr(0, error.size()), error) << text;
    if (error == "residuals: ") {
      EXPECT_NE(result.error().find(" at line "), std::string::npos);
    }
  }
}

TEST(ResidualsParse, KeepsRowsWithTheirDefaultsAndDropsTurnsOffTheCalendar) {
  const auto r = parsed(rows_doc(
      R"(["O", 5], ["T", 80, 1], ["T", -1, 1], ["C", 17, 0, 0, 0, 7, 0, 60, 10, 0, 0, 47, 1023, 1, 974, 0])",
      R"(, "modelled": ["goddess", "support"], "fit_careers": 217)"));
  // Four rows go in and two stay, since turns 80 and -1 are dropped. The columns close up, so
  // index 1 is the row of class C.
  ASSERT_EQ(r.outcomes.size(), 2U);
  EXPECT_EQ(r.outcomes[0].stats, (std::array<i64, 5>{}));
  EXPECT_EQ(r.outcomes[0].motivation, 0);
  // A row that stops early gets -1 for the two values before the turn, which keeps "not given"
  // apart from a real 0.
  EXPECT_EQ(r.vital_before[0], -1);
  EXPECT_EQ(r.stat_sum_before[0], -1);
  EXPECT_EQ(r.fans[0], 0);
  EXPECT_FALSE(r.link[0]);
  EXPECT_EQ(r.outcomes[1].stats[3], 7);
  EXPECT_EQ(r.outcomes[1].skill_point, 60);
  EXPECT_EQ(r.outcomes[1].vital, 10);
  EXPECT_EQ(r.vital_before[1], 47);
  EXPECT_EQ(r.stat_sum_before[1], 1023);
  EXPECT_EQ(r.fans[1], 974);
  EXPECT_EQ(r.source_turn[1], -1);
  // 4097 is 4096 + 1, so the two names set bits 12 and 0 of the mask.
  EXPECT_EQ(r.modelled, 4097U);
  EXPECT_EQ(r.fit_careers, 217);
}

TEST(ResidualsParse, RescalesRowsFittedOnAnotherEditionOnly) {
  const std::string rows =
      R"(["T", 30, 0, 0, 0, 0, 0, 100, 10], ["Z", 30, 0, 0, 0, 0, 0, 100, 10], ["P", 3, 0, 0, 0, 0, 0, 10, -4])";
  const auto global = parsed(rows_doc(rows), true);
  // The factor depends on the class: 100 skill points become 29 in the T row but 41 in the Z row,
  // whose vital stays at 10.
  EXPECT_EQ(global.outcomes[0].skill_point, 29);
  EXPECT_EQ(global.outcomes[0].vital, 6);  // 5.5 away from zero
  EXPECT_EQ(global.outcomes[1].skill_point, 41);
  EXPECT_EQ(global.outcomes[1].vital, 10);
  EXPECT_EQ(global.outcomes[2].vital, -4);  // only gains shrink
  EXPECT_TRUE(global.global);
  const auto other = parsed(rows_doc(rows), false);
  EXPECT_EQ(other.outcomes[0].skill_point, 100);
  // With native_global the rows count as fitted on this edition, so nothing is rescaled although
  // the caller asks for global, and source_turn then holds the row's turn.
  const auto native = parsed(rows_doc(rows, R"(, "native_global": true)"), true);
  EXPECT_EQ(native.outcomes[0].skill_point, 100);
  EXPECT_EQ(native.source_turn[0], 30);
}

TEST(ResidualsParse, WidensThinCellsOverNearbyTurns) {
  const auto r =
      parsed(rows_doc(repeat_rows(8, 10) + "," + repeat_rows(7, 30) + "," + t_row(29, 99)));
  EXPECT_EQ(r.pools[0][10].size(), 8U);  // a cell with enough rows is drawn as it is
  // Turn 30 has seven rows of its own, one too few, and borrows the one of turn 29. That row is
  // last in the document yet heads the pool.
  ASSERT_EQ(r.pools[0][30].size(), 8U);
  EXPECT_EQ(r.outcomes[static_cast<std::size_t>(r.pools[0][30][0])].stats[0], 99);  // turn 29 first
  EXPECT_EQ(r.pools[0][50].size(), 16U);  // nothing near: the whole career
}

TEST(ResidualsParse, FlagsYearEndCellsThatBorrowedRowsButNotTraining) {
  const auto r = parsed(rows_doc(repeat_rows(3, 24, "G") + "," + repeat_rows(6, 23, "G") + "," +
                                 repeat_rows(3, 24, "T") + "," + repeat_rows(6, 23, "T")));
  EXPECT_EQ(r.year_end_flags[5][24], 1);
  EXPECT_EQ(r.year_end_flags[0][24], 0);
  // In a native document a year-end cell is flagged even with eight rows of its own, and class 0
  // is no longer spared.
  const auto native = parsed(rows_doc(repeat_rows(8, 24, "G"), R"(, "native_global": true)"));
  EXPECT_EQ(native.year_end_flags[5][24], 1);
  EXPECT_EQ(native.year_end_flags[0][48], 1);
  EXPECT_EQ(native.year_end_flags[5][23], 0);
}

TEST(ResidualsParse, MeasuresTheYearEndExcessOverTheNeighbouringTurns) {
  const auto r = parsed(
      rows_doc(t_row(24, 50) + "," + t_row(23, 10) + "," + t_row(25, 21) + "," + t_row(28, 99)));
  // The neighbours are turns 23 and 25: (10 + 21) / 2 = 15.5, taken as 16, which leaves 34. Turn
  // 28 is too far off to count; its 99 would lift the mean to about 43.
  ASSERT_EQ(r.year_end_excess[0].size(), 1U);
  EXPECT_EQ(r.year_end_excess[0][0].stats[0], 50 - 16);  // mean 15.5 rounds away from zero
  EXPECT_TRUE(r.year_end_excess[1].empty());
}

TEST(ResidualsParse, KeepsLinkRowsForLinkDecksAndOutOfTheMainPools) {
  const auto none = parsed(rows_doc(repeat_rows(8, 10)));
  // Without link rows the link pool falls back to the main one, so a link deck still has rows to
  // draw.
  EXPECT_EQ(none.link_pools[0][10], none.pools[0][10]);
  const auto r = parsed(rows_doc(repeat_rows(8, 10, "T", 0) + "," + repeat_rows(8, 10, "T", 1)));
  ASSERT_EQ(r.pools[0][10].size(), 8U);
  for (const i64 row : r.pools[0][10]) EXPECT_FALSE(r.link[static_cast<std::size_t>(row)]);
  ASSERT_EQ(r.link_pools[0][10].size(), 8U);
  for (const i64 row : r.link_pools[0][10]) EXPECT_TRUE(r.link[static_cast<std::size_t>(row)]);
}

TEST(ResidualsParse, ReadsTheMoodCountsItRecognises) {
  const auto r = parsed(rows_doc(
      "",
      R"(, "mood": {"T": [[7,0,0,0,0],[0,11,3,0,0],[0,7,701,193,14]], "TT": [[1]], "F": 3, "R": [5, [1, 2.5]]})"));
  // Unknown classes and values that are not arrays are passed over without an error. In R the bad
  // first entry still takes up its place, so 2.5 lands in row 1, and the rows T does not give read
  // as zero.
  EXPECT_EQ(r.mood[0][1][2], 3.0);
  EXPECT_EQ(r.mood[0][2][2], 701.0);
  EXPECT_EQ(r.mood[0][3][3], 0.0);
  EXPECT_EQ(r.mood[2][1][1], 2.5);
}

}  // namespace
}  // namespace velmor::engines
