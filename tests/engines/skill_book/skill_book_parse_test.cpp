/*
 * Checks the reader of the tab-separated skill book text and the table that turns stat values into
 * points. A helper parses a text, reports a failed parse and hands back a book, so a test can look
 * straight at the links between skills, own sets, evolutions and conditions. One larger sample has
 * rows out of order and ids that lead nowhere; short texts cover number rules, refusals and
 * overwriting.
 */
#include <string>

#include "engines/skill_book/skill_book.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

SkillBook parsed(const std::string& text) {
  auto book = skill_book_parse(text);
  EXPECT_TRUE(book.ok()) << (book.ok() ? "" : book.error());
  return book.ok() ? *book : SkillBook{};
}

// An S row has eleven columns. Sorted by id, the six skills are 10071, 100571, 200511, 200512,
// 201351 and 100101111, at indexes 0 to 5. The C row for 777 matches no evolution and has no text
// column, yet the book still parses.
const std::string kBook =
    "## \n"
    "# gm_skill_book key 0123456789abcdef file sha256 fedcba9876543210\n"
    "# later note\n"
    "S\t200512\t1\t20051\t1\t217\t170\t27\t-\t0\t16\n"
    "S\t10071\t3\t1007\t1\t240\t0\t27\t-\t0\t0\n"
    "S\t200511\t2\t20051\t2\t508\t170\t27\t-\t200512\t0\n"
    "S\t100571\t5\t10057\t1\t340\t0\t27\t0:3,0:4,0:1,0:2\t0\t0\n"
    "S\t201351\t2\t20135\t1\t300\t0\t-\t-\t0\t0\n"
    "S\t100101111\t6\t10010111\t1\t633\t0\t9;27\t2:0\t0\t0\n"
    "A\t100101\t201351\t3\n"
    "A\t100101\t10071\t0\n"
    "A\t100101\t999\t0\n"
    "E\t100101111\t100101\t3\t201351\n"
    "C\t10010102\t100101111\t1\t2\t1\t1\tSecond\n"
    "C\t10010101\t100101111\t1\t1\t1\t1\tAttain at least 600 Stamina\n"
    "C\t555\t777\t1\t1\t1\t1\n";

TEST(SkillBookParse, ReadsSkillsOwnSetsAndEvolutionsWithTheirLinks) {
  const SkillBook book = parsed(kBook);
  // Leading # signs and outer blanks are cut off. That leaves nothing of the first line, which is
  // passed over, and the third comes too late to replace the second.
  EXPECT_EQ(book.header, "gm_skill_book key 0123456789abcdef file sha256 fedcba9876543210");
  ASSERT_EQ(book.skills.size(), 6U);
  EXPECT_EQ(book.skills[0].id, 10071);  // sorted by id
  const SkillBookSkill& higher = book.skills[static_cast<std::size_t>(book.index_of(200511))];
  EXPECT_EQ(higher.lower_index, book.index_of(200512));
  EXPECT_EQ(book.skills[static_cast<std::size_t>(book.index_of(200512))].race_value, 16);
  EXPECT_TRUE(higher.raises_velocity);
  const SkillBookSkill& four = book.skills[static_cast<std::size_t>(book.index_of(100571))];
  EXPECT_EQ(four.prop_count, 4);
  EXPECT_EQ(four.props[1].distance_type, 4);
  EXPECT_EQ(book.buyable_groups, (std::vector<i64>{20051}));
  EXPECT_EQ(book.skills_by_group.at(20051),
            (std::vector<i32>{book.index_of(200511), book.index_of(200512)}));
  ASSERT_EQ(book.own_skills.size(), 2U);  // the unknown skill is dropped
  // The row with rank 3 stands first in the text, so a 0 here shows that the rows are put in
  // order.
  EXPECT_EQ(book.own_skills[0].need_rank, 0);
  ASSERT_EQ(book.evolutions.size(), 1U);
  const SkillBookEvolution& evolution = book.evolutions[0];
  ASSERT_EQ(evolution.conditions_end - evolution.conditions_begin, 2U);
  EXPECT_EQ(book.conditions[0].text, "Attain at least 600 Stamina");
  EXPECT_EQ(book.conditions[1].sub_num, 2);
  // The value is a position in evolutions, so 0 is a real link and -1 means none.
  EXPECT_EQ(book.evolution_of_base[static_cast<std::size_t>(book.index_of(201351))], 0);
  EXPECT_EQ(book.evolution_of_base[0], -1);
  EXPECT_EQ(book.group_rarities.size(), 6U);
}

TEST(SkillBookParse, CarriageReturnsAndBlankLinesChangeNothing) {
  std::string crlf;
  for (const char c : kBook) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(parsed(crlf).skills, parsed(kBook).skills);
  EXPECT_EQ(parsed("\n\n" + kBook).skills.size(), 6U);
}

TEST(SkillBookParse, ReadsNumbersAndListsByTheirRules) {
  const SkillBook book = parsed(
      "#   ##  note  \n"
      "S\t +12 \t1\t1\t1\t1\t1\t27;31;9;8;2;1;3\t300:1\t0\t0\n"
      "S\t13\t1\t1\t1\t1\t1\t22\t-\t77\t0\n");
  EXPECT_EQ(book.header, "##  note");
  EXPECT_EQ(book.skills[0].id, 12);
  EXPECT_EQ(book.skills[0].ability_types[5], 1);         // the seventh is left out
  EXPECT_EQ(book.skills[0].props[0].running_style, 44);  // 300 in eight bits
  EXPECT_TRUE(book.skills[1].raises_velocity);
  // No skill 77 is in this book: the link becomes -1 and the parse still succeeds.
  EXPECT_EQ(book.skills[1].lower_index, -1);
  EXPECT_TRUE(parsed("").skills.empty());
  EXPECT_EQ(parsed("").stat_points.size(), 2501U);
}

TEST(SkillBookParse, RefusesMalformedLinesWithTheirLineNumber) {
  // Lines count from 0. The first S row is one column short, and the trailing comma leaves an
  // empty prop. The last error names the evolution instead of a line: its base, skill 2, is not in
  // the book. An own-set row with an unknown skill is dropped, but an evolution fails the whole
  // parse.
  const std::pair<std::string, std::string> cases[] = {
      {"S\t1\t1\t1\t1\t1\t1\t-\t-\t0\n", "skill book line 0: S\t1\t1\t1\t1\t1\t1\t-\t-\t0"},
      {"#c\nX\t1\n", "skill book line 1: X\t1"},
      {"S\t12a\t1\t1\t1\t1\t1\t-\t-\t0\t0\n", "skill book line 0: bad number 12a"},
      {"S\t1\t1\t1\t1\t-\t1\t-\t-\t0\t0\n", "skill book line 0: bad number -"},
      {"S\t1\t1\t1\t1\t1\t1\t-\t0:1,0:2,0:3,0:4,0:1\t0\t0\n",
       "skill book line 0: more than 4 props"},
      {"S\t1\t1\t1\t1\t1\t1\t-\t0:1,\t0\t0\n", "skill book line 0: props "},
      {"S\t1\t1\t1\t1\t1\t1\t-\t-\t0\t0\nE\t1\t5\t3\t2\n", "evolution 1: unknown skill"},
  };
  for (const auto& [text, error] : cases) {
    auto book = skill_book_parse(text);
    ASSERT_FALSE(book.ok()) << text;
    EXPECT_EQ(book.error(), error);
  }
}

TEST(SkillBookParse, LaterEvolutionOfOneBaseWins) {
  const SkillBook book = parsed(
      "S\t1\t1\t1\t1\t1\t1\t-\t-\t0\t0\nS\t2\t1\t1\t1\t1\t1\t-\t-\t0\t0\nS\t3\t1\t1\t1\t1\t1\t-\t-"
      "\t0\t0\n"
      "E\t2\t9\t3\t1\nE\t3\t9\t5\t1\n");
  EXPECT_EQ(book.evolution_of_base[0], 1);
}

TEST(StatPoints, GivesTheRankPointsOfStatValues) {
  const auto points = stat_points_table();
  // 49 and 50 both give 25 and 51 gives 26, while the step from 2000 to 2001 is worth 18.
  const std::pair<std::size_t, i64> checks[] = {{0, 0},        {49, 25},      {50, 25},
                                                {51, 26},      {100, 66},     {1200, 3841},
                                                {2000, 14280}, {2001, 14298}, {2500, 23905}};
  for (const auto& [value, expected] : checks) EXPECT_EQ(points[value], expected) << value;
}

}  // namespace
}  // namespace velmor::engines
