/*
 * Checks the small text builders that report embeds are made of: splitting lines into fields,
 * reading loosely typed values, and laying out sparks and skills. The functions are called
 * directly with literal values, with no host or sender. Two attitudes show through the cases: some
 * readers fall back to a default on odd input, while others throw with a Python-style message. A
 * change to one of them has to keep it on its side of that line.
 */
#include "services/reports/embed_fields.h"
#include "services/reports/section_texts.h"
#include "support/support.h"

namespace velmor::services {
namespace {

std::vector<std::string> repeated(std::string_view text, size_t count) {
  return std::vector<std::string>(count, std::string(text));
}

TEST(EmbedFieldsChunked, SplitsOnlyWhereTheNextLineWouldPassTheLimit) {
  // Two lines of 511 characters and a separator of two fill exactly 1024.
  const std::vector<std::string> full{std::string(511, 'a'), std::string(511, 'b')};
  const DynArray one = embed_fields_chunked("Skills", full, ", ");
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0]["name"], DynValue("Skills"));
  EXPECT_EQ(one[0]["inline"], DynValue(false));

  // One character more gives 511 + 2 + 512 = 1025, so the second line moves to its own field. Once
  // there are several fields, their names carry a position such as (1/2).
  const std::vector<std::string> over{std::string(511, 'a'), std::string(512, 'b')};
  const DynArray two = embed_fields_chunked("Skills", over, ", ");
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0]["name"], DynValue("Skills (1/2)"));
  EXPECT_EQ(two[1]["value"], DynValue(std::string(512, 'b')));
}

TEST(EmbedFieldsChunked, KeepsSixFieldsCutsALongLineAndSkipsBlanks) {
  // Two lines of 1000 cannot share 1024 characters, so seven lines would need seven fields, and
  // the seventh is dropped.
  EXPECT_EQ(embed_fields_chunked("T", repeated(std::string(1000, 'x'), 7), "\n").size(), 6u);
  EXPECT_EQ(embed_fields_chunked("T", {"  ", ""}, "\n"), DynArray{});

  // A single line over the limit is cut to 1024 and the rest is lost; it is not carried into a
  // second field.
  const DynArray cut = embed_fields_chunked("T", {std::string(3000, 'x')}, "\n");
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0]["value"], DynValue(std::string(1024, 'x')));

  // Characters, not bytes: 1024 stars fit one field.
  std::string stars;
  // A star takes three bytes in UTF-8, so this text is 3072 bytes long, and a limit counted in
  // bytes would cut it.
  for (int i = 0; i < 1024; ++i) stars += "★";
  EXPECT_EQ(embed_fields_chunked("T", {stars}, "")[0]["value"], DynValue(stars));
}

TEST(EmbedFieldReaders, FallBackWithoutFailing) {
  // Null, false, empty text and zero give 0, and so does text that is no number. A fraction is cut
  // towards zero, 3.7 to 3, and true counts as 1.
  const struct {
    DynValue value;
    i128 expected;
  } ints[] = {{DynValue(), 0}, {false, 0}, {"", 0},  {0, 0},
              {"abc", 0},      {"12", 12}, {3.7, 3}, {true, 1}};
  for (const auto& row : ints)
    EXPECT_EQ(int_of_truthy_or_zero(row.value), row.expected) << py_repr(row.value);

  const DynValue map = R"({"none": null, "zero": 0, "list": [1], "texts": ["A", " ", "", 5],
      "seven": 7})"_json;
  // A key that is present but null reads as "None"; the question mark is kept for a missing key.
  EXPECT_EQ(text_of_key_or_question(map, "none"), "None");
  EXPECT_EQ(text_of_key_or_question(map, "missing"), "?");
  // The fallback replaces any falsy value and not just a missing one, so a stored 0 is lost here.
  EXPECT_EQ(json_get_or(map, "zero", "fallback"), DynValue("fallback"));
  EXPECT_EQ(json_get_or(map, "list", DynValue()), R"([1])"_json);
  // Blank texts are dropped and the number 5 is turned into text, but a value that cannot be
  // iterated throws.
  EXPECT_EQ(nonblank_texts_of_key(map, "texts"), (std::vector<std::string>{"A", "5"}));
  EXPECT_EQ(error_of([&] { nonblank_texts_of_key(map, "seven"); }),
            "TypeError: 'int' object is not iterable");
}

TEST(FormatThousands, GroupsTheWholeRangeOfDigits) {
  EXPECT_EQ(format_thousands(0), "0");
  EXPECT_EQ(format_thousands(12345), "12,345");
  EXPECT_EQ(format_thousands(-1234567), "-1,234,567");
  // 2 to the power of 70 does not fit 64 bits, so this holds the function to the wider integer.
  EXPECT_EQ(format_thousands(i128{1} << 70), "1,180,591,620,717,411,303,424");
}

TEST(SparksByCategory, GroupsInTheFixedOrderWithClampedStars) {
  // Lines follow the fixed order whatever the input order. Twelve stars are cut to nine,
  // unreadable stars become one, and a missing name becomes a question mark. A missing category
  // goes under Other, but "STAT" and 5 match no group and their sparks are left out.
  EXPECT_EQ(sparks_by_category_text(R"([{"name": "Speed", "stars": 3, "category": "stat"},
      {"name": "Groundwork", "stars": 1, "category": "skill"},
      {"name": "Power", "stars": 2, "category": "stat"}, {"name": "Misc", "stars": 12},
      {"name": "Hidden", "category": "STAT"}, {"name": "Five", "category": 5},
      {"stars": "x", "category": "unique"}])"_json),
            "**Stat:** Speed ★★★ · Power ★★\n**Unique:** ? ★\n**Skill:** Groundwork ★\n"
            "**Other:** Misc ★★★★★★★★★");
}

TEST(SparksByCategory, RefusesWhatCannotBeShown) {
  EXPECT_EQ(error_of([] { sparks_by_category_text(7); }),
            "TypeError: 'int' object is not iterable");
  EXPECT_EQ(error_of([] { sparks_by_category_text(R"([3])"_json); }),
            "AttributeError: 'int' object has no attribute 'get'");
  // The category is treated like a dictionary key, so a list there is an error, unlike the unknown
  // category 5 above.
  EXPECT_EQ(error_of([] { sparks_by_category_text(R"([{"category": ["a"]}])"_json); }),
            "TypeError: unhashable type: 'list'");
}

TEST(SkillTexts, CutListsToTheirLimits) {
  const std::vector<std::string> five{"A", "B", "C", "D", "E"};
  EXPECT_EQ(texts_first_n_joined(five, 2), "A, B +3 more");
  // With a limit of zero just the remainder is left, with its leading space.
  EXPECT_EQ(texts_first_n_joined(five, 0), " +5 more");

  // The evolved names stop at ten of twelve although the limits passed are 35 and 20, and the
  // empty bought list gets no line.
  const SkillBuyLists lists{.header = "**0** bought", .evolved = repeated("Ev", 12)};
  EXPECT_EQ(skill_buys_text(lists, 35, 20),
            "**0** bought\n**Evolved** Ev, Ev, Ev, Ev, Ev, Ev, Ev, Ev, Ev, Ev +2 more");
}

TEST(SkillNamesSorted, NamesIdsAndSortsWithoutCase) {
  // An id missing from the table shows as "#99", while "abc" and -3 are dropped and the repeated
  // 10 stays twice. "alpha" and "Alpha" compare equal without case, so they keep the order of
  // their ids in the input, 12 before 11.
  const NameTableOrError table = NameTable{{10, "beta"}, {11, "Alpha"}, {12, "alpha"}};
  EXPECT_EQ(skill_names_sorted(&table, R"([10, 10, "abc", -3, 99, 12, 11])"_json),
            (std::vector<std::string>{"#99", "alpha", "Alpha", "beta", "beta"}));
  // A table that failed to load is passed as an error value, which is thrown on use even when
  // there are no ids to name.
  const NameTableOrError broken = value_error("skill_data.json is damaged");
  EXPECT_EQ(error_of([&] { skill_names_sorted(&broken, DynValue()); }),
            "ValueError: skill_data.json is damaged");
}

TEST(IntSets, CountCommonMembersOnce) {
  // The text "2" and the number 2 become one member, and "x" is skipped.
  const IntSet ones = int_set_from_values(R"([1, "2", 2, "x"])"_json.items());
  EXPECT_EQ(ones, (IntSet{1, 2}));
  EXPECT_EQ(int_set_intersection_count(ones, IntSet{2, 3}), 1u);
}

}  // namespace
}  // namespace velmor::services
