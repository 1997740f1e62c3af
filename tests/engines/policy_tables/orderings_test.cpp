/*
 * Checks the orderings used on table data, plus the forgiving integer reading that matches the
 * square sort's key. Each sort test feeds a mixed list to one function and compares the whole
 * result, so both the key and the place of equal items are fixed. JSON text supplies the inputs
 * where the values are dynamic.
 */
#include "engines/policy_tables/table_orderings.h"

#include "core/json/json.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

// Returned by value, as the parsed JSON value is a temporary that ends with this statement.
DynArray parsed(std::string_view json) { return json_loads_value(json).items(); }

TEST(LooseInt, ReadsEveryKindWithoutFailing) {
  const std::pair<std::string_view, i64> cases[] = {{"null", 0},
                                                    {"true", 1},
                                                    {"false", 0},
                                                    {"-7", -7},
                                                    {"2.9", 2},
                                                    {"-2.9", -2},
                                                    {"1e300", INT64_MAX},
                                                    {"18446744073709551615", INT64_MAX},
                                                    {"\" 5 \"", 5},
                                                    {"\"+5\"", 5},
                                                    {"\"5.0\"", 0},
                                                    {"\"-\"", 0},
                                                    {"\"1e3\"", 0},
                                                    {"[1]", 0},
                                                    {"{}", 0}};
  for (const auto& [json, expected] : cases) {
    EXPECT_EQ(loose_int(json_loads_value(json)), expected) << json;
  }
  EXPECT_EQ(loose_int(nullptr), 0);
}

// An object without square_num and the bare 7, which is no object, both sort as 0 and keep their
// input order; 5, "5" and 5.7 all read as 5 and stay e, f, g.
TEST(SortSquaresByNum, OrdersByTheLooseNumberAndKeepsTies) {
  std::vector<DynValue> squares;
  for (const DynValue& square :
       parsed(R"([{"square_num": 3, "k": "a"}, {"k": "b"}, {"square_num": " 2 ", "k": "c"},
                  {"square_num": -1, "k": "d"}, {"square_num": 5, "k": "e"},
                  {"square_num": "5", "k": "f"}, {"square_num": 5.7, "k": "g"}, 7])")) {
    squares.push_back(square);
  }
  sort_squares_by_num(squares);
  std::string order;
  for (const DynValue& square : squares) order += square.is_object() ? square["k"].text() : "7";
  EXPECT_EQ(order, "db7caefg");
}

TEST(SortEntriesById, PutsNumbersFirstThenTextForms) {
  const DynArray entries = parsed(
      R"([{"id": 3}, {"id": "10"}, {"id": 2.5}, {"id": "9"}, {"id": 1}, {"id": true}, {},
          {"id": 9007199254740993}, {"id": 9007199254740992}])");
  // These pointers refer to items inside entries, so entries must stay alive and unchanged through
  // the sort.
  std::vector<const DynValue*> references;
  std::vector<size_t> positions;
  for (const DynValue& entry : entries) {
    positions.push_back(references.size());
    references.push_back(&entry);
  }
  sort_entries_by_id(positions, references);
  // Integers beyond a double's precision compare equal and keep their order; None sorts before
  // True by text, and the text 10 before the text 9.
  EXPECT_EQ(positions, (std::vector<size_t>{4, 2, 0, 7, 8, 1, 3, 6, 5}));
}

TEST(SortI64PairsStable, OrdersByBothMembers) {
  std::vector<std::pair<i64, i64>> pairs{{2, 0}, {1, 5}, {1, -3}, {1, 5}};
  sort_i64_pairs_stable(pairs);
  EXPECT_EQ(pairs, (std::vector<std::pair<i64, i64>>{{1, -3}, {1, 5}, {1, 5}, {2, 0}}));
}

// Capital B is byte 0x42 and small a is 0x61, so the capital comes first.
TEST(SortPaths, OrdersFileNamesByTheirBytes) {
  std::vector<Path> paths{"d/b.json", "d/a.json.json", "d/B.json", "d/a.json"};
  sort_paths(paths);
  EXPECT_EQ(paths, (std::vector<Path>{"d/B.json", "d/a.json", "d/a.json.json", "d/b.json"}));
}

// As signed chars the bytes of the accented letter would be negative and sort before a.
TEST(SortTextLines, ComparesBytesUnsigned) {
  std::vector<std::string> lines{"b", "\xC3\xA9", "a", "ab"};
  sort_text_lines(lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "ab", "b", "\xC3\xA9"}));
}

}  // namespace
}  // namespace velmor::engines
