/*
 * Pins how database cells turn into integers and text, how queries report their rows and faults,
 * and how arrays are stored for a section. The query tests build a small table from SQL text, run
 * statements on its handle and compare typed rows, integer rows or the error text. The last test
 * writes into one shared array map through a section writer and reads the stored arrays back.
 */
#include "engines/policy_tables/master_db.h"

#include <cmath>
#include <limits>

#include "engines/policy_tables/section_writer.h"
#include "engines/policy_tables/table_fixture.h"

namespace velmor::engines {
namespace {

// Reals are cut toward zero and clamped to the i64 range, so 2.9 gives 2 and 1e300 the maximum.
// Text counts only as a whole integer: surrounding blanks, Unicode ones included, are dropped, one
// sign is allowed, and other text gives 0. Digits past the range also give 0 instead of being
// clamped.
TEST(SqlValueToI64, ReadsEveryCellKindByTheTableRule) {
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  const std::pair<SqlCell, i64> cases[] = {
      {SqlCell{i64{-4}}, -4},
      {SqlCell{2.9}, 2},
      {SqlCell{-2.9}, -2},
      {SqlCell{1e300}, std::numeric_limits<i64>::max()},
      {SqlCell{-1e300}, std::numeric_limits<i64>::min()},
      {SqlCell{kNan}, 0},
      {SqlCell{std::string(" 42\t")}, 42},
      {SqlCell{std::string("+7")}, 7},
      {SqlCell{std::string("-0")}, 0},
      {SqlCell{std::string("007")}, 7},
      {SqlCell{std::string("4.5")}, 0},
      {SqlCell{std::string("1e3")}, 0},
      {SqlCell{std::string("")}, 0},
      {SqlCell{std::string("-")}, 0},
      {SqlCell{std::string("1 2")}, 0},
      {SqlCell{std::string("+-3")}, 0},
      {SqlCell{std::string("9223372036854775807")}, std::numeric_limits<i64>::max()},
      {SqlCell{std::string("9223372036854775808")}, 0},
      {SqlCell{std::string("-9223372036854775808")}, std::numeric_limits<i64>::min()},
      {SqlCell{std::string("\u3000"
                           "5\u2003")},
       5},
      {SqlCell{}, 0},
      {SqlCell{SqlBlob{"12"}}, 0},
  };
  for (const auto& [cell, expected] : cases) {
    EXPECT_EQ(sql_value_to_i64(cell), expected) << sql_value_to_text(cell);
  }
  EXPECT_EQ(sql_value_to_text(SqlCell{2.0}), "2.0");
  EXPECT_EQ(sql_value_to_text(SqlCell{}), "None");
  EXPECT_EQ(sql_value_to_text(SqlCell{SqlBlob{"x"}}), "");
}

TEST(MdbQuery, ReturnsTypedRowsAndTheirIntegers) {
  const TableDatabase db(data::table_sql("t(a, b, c)", "(1, 'x', NULL), (2.5, ' 8 ', x'00')"));
  const auto rows = mdb_query_rows(db.handle, "SELECT a, b, c FROM t ORDER BY a;");
  ASSERT_TRUE(rows) << rows.error();
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_EQ((*rows)[0][1], SqlCell{std::string("x")});
  // The length is given because a bare literal would end at its first zero byte and compare as an
  // empty blob.
  EXPECT_EQ((*rows)[1][2], SqlCell{SqlBlob{std::string(1, '\0')}});
  const auto ints = mdb_query_int_rows(db.handle, "SELECT a, b, c FROM t ORDER BY a");
  ASSERT_TRUE(ints);
  // Row two turns 2.5 into 2, the text ' 8 ' into 8 and the blob into 0.
  EXPECT_EQ(*ints, (std::vector<IntRow>{{1, 0, 0}, {2, 8, 0}}));
  const auto none = mdb_query_int_rows(db.handle, "SELECT a FROM t WHERE a > 9");
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
  const i64 one[] = {1};
  EXPECT_EQ(*mdb_query_scalar(db.handle, "SELECT count(*) FROM t WHERE a > ?", one), 1);
  // A scalar query without rows gives 0, which the caller cannot tell from a stored 0.
  EXPECT_EQ(*mdb_query_scalar(db.handle, "SELECT a FROM t WHERE a > 9"), 0);
}

TEST(MdbQuery, FailsWithTheStatementAndTheFault) {
  const TableDatabase db(data::table_sql("t(a)", "(1)"));
  // Returns the error text, or the word rows on success, so each case is one string comparison.
  const auto failure = [&](std::string_view sql, std::span<const i64> params = {}) {
    const auto rows = mdb_query_rows(db.handle, sql, params);
    return rows ? std::string("rows") : rows.error();
  };
  EXPECT_EQ(failure("SELECT a FROM t; SELECT a FROM t"),
            "SELECT a FROM t; SELECT a FROM t: Multiple statements provided");
  // Comments, blanks and bare semicolons after the first statement do not count as a second one.
  EXPECT_EQ(failure("SELECT a FROM t; -- done\n ;"), "rows");
  EXPECT_EQ(failure(" ; "), " ; : The text holds no statement");
  EXPECT_EQ(failure("SELECT a FROM t WHERE a = ?"),
            "SELECT a FROM t WHERE a = ?: Wrong number of parameters passed to query. Got 0, "
            "needed 1");
  const i64 two[] = {1, 2};
  EXPECT_EQ(failure("SELECT a FROM t WHERE a = ?", two),
            "SELECT a FROM t WHERE a = ?: Wrong number of parameters passed to query. Got 2, "
            "needed 1");
  EXPECT_THAT(failure("SELECT a FROM missing"),
              testing::StartsWith("SELECT a FROM missing: no such table"));
  const auto ints = mdb_query_int_rows(db.handle, "SELECT b FROM t");
  ASSERT_FALSE(ints);
  EXPECT_THAT(ints.error(), testing::StartsWith("SELECT b FROM t: "));
}

TEST(MasterMdbOpen, NamesThePathAndCreatesNothing) {
  const TempFolder folder;
  const Path missing = folder / "none" / "master.mdb";
  const auto handle = master_mdb_open(missing, folder.path(), folder.path());
  ASSERT_FALSE(handle);
  EXPECT_THAT(handle.error(), testing::StartsWith(missing.string() + ": "));
  EXPECT_FALSE(platform::file_info(missing));
}

TEST(SectionPut, StoresUnderThePrefixAndTheLaterWriteWins) {
  PackArrays arrays;
  SectionWriter writer{arrays, "t.rt"};
  section_put_i64(writer, "grade", {0}, {});
  EXPECT_EQ(arrays.at("t.rt.grade"), (PackArray{"i64", {0}, ""}));
  const i64 values[] = {1, -2};
  // The second write replaces both shape and values under the same key, so the map still holds one
  // array.
  section_put_i64(writer, "grade", {2}, values);
  EXPECT_EQ(arrays.size(), 1u);
  EXPECT_EQ(*refpack_array_ints(arrays.at("t.rt.grade")), (Ints{1, -2}));
  const double reals[] = {0.5};
  section_put_f64(writer, "fam_rows.crane", {1}, reals);
  EXPECT_EQ(*refpack_f64_array(arrays.at("t.rt.fam_rows.crane")), (Reals{0.5}));
  // Each flag takes one byte, and 3 and -1 are both stored as 1.
  const i64 flags[] = {0, 3, -1};
  section_put_bool(writer, "unique", {3}, flags);
  EXPECT_EQ(arrays.at("t.rt.unique").bytes, std::string("\0\1\1", 3));
}

}  // namespace
}  // namespace velmor::engines
