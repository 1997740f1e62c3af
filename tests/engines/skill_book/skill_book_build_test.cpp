// The skill book written from a small hand-made master.mdb, and its comparison with a book.
#include "engines/skill_book/skill_book_build.h"
#include "data/sqlite/database.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

// Builds a master.mdb in its own temporary folder, with rows chosen so that each rule of the book
// has a case. The folder is a member, so a test keeps the object alive for as long as it uses the
// database.
class SmallMaster {
 public:
  SmallMaster() {
    // The writing connection is local and ends with the constructor, before open() reads the file.
    data::Database db(path(), data::Database::Mode::Create);
    db.execute(
        "CREATE TABLE skill_data (id, rarity, group_id, group_rate, grade_value, condition_1, "
        "condition_2, ability_type_1_1, ability_type_1_2, ability_type_1_3, ability_type_2_1, "
        "ability_type_2_2, ability_type_2_3);"
        "CREATE TABLE single_mode_skill_need_point (id, need_skill_point);"
        "CREATE TABLE available_skill_set (available_skill_set_id, skill_id, need_rank);"
        "CREATE TABLE skill_upgrade_description (id, card_id, rank, skill_id);"
        "CREATE TABLE text_data (category, \"index\", text);"
        "CREATE TABLE skill_upgrade_condition (id, description_id, num, sub_num, timing_type, "
        "count_type);"
        // a plain skill, its better tier, a second lower candidate of a lower rarity, a gold skill
        // that evolves, and the evolved skill
        "INSERT INTO skill_data VALUES (200512, 1, 20051, 1, 217, 'running_style==2@x', NULL, 27, "
        "27, 0, 0, 0, 0);"
        "INSERT INTO skill_data VALUES (200513, 2, 20051, 1, 217, '', '', 27, 0, 0, 0, 0, 0);"
        "INSERT INTO skill_data VALUES (200511, 2, 20051, 2, 508, "
        "'running_style==2&distance_type==4@distance_type==3', 5, 27, 0, 0, 0, 0, 0);"
        "INSERT INTO skill_data VALUES (900571, 1, 90057, 2, 100, '', '', 0, 0, 0, 0, 0, 0);"
        "INSERT INTO skill_data VALUES (201351, 2, 20135, 1, 300, "
        "'running_style==a&running_style==1', '', 31, 0, 0, 0, 0, 0);"
        "INSERT INTO skill_data VALUES (100101111, 6, 10010111, 1, 633, '', '', 9, 27, 0, 0, 0, 0);"
        "INSERT INTO single_mode_skill_need_point VALUES (200512, 170), (200511, 170);"
        "INSERT INTO available_skill_set VALUES (100101, 201351, 3), (100102, 200513, 3), "
        "(100102, 201351, 3);"
        "INSERT INTO skill_upgrade_description VALUES (100101111, 100101, 3, 100101111), "
        "(5, 100102, 3, 100101111);"
        "INSERT INTO text_data VALUES (290, 10010101, 'Attain  at least\t600\nStamina ');"
        "INSERT INTO skill_upgrade_condition VALUES (10010101, 100101111, 1, 1, 1, 1), "
        "(10010102, 100101111, 2, 1, 2, 1);");
  }
  Path path() const { return folder_ / "master.mdb"; }
  MasterDb open() const { return master_mdb_open(path(), {}, {}).value(); }

 private:
  TempFolder folder_;
};

TEST(SkillBookBuild, WritesTheBookByItsRules) {
  const SmallMaster master;
  const MasterDb db = master.open();
  SkillBookSkill known;
  known.id = 200512;
  known.race_value = 16;
  SkillBookSkill gone;
  gone.id = 42;
  // The built-in skills lend only their race values: 200512 takes over the 16, while 42 has no row
  // in the game and is merely counted.
  auto built = skill_book_build(db, {gone, known});
  ASSERT_TRUE(built.ok()) << built.error();
  const std::string& text = built->text;
  EXPECT_EQ(
      text.substr(0, text.find('\n')),
      "# skill book v1 built from this game's master.mdb (race values from the built-in book: 1 "
      "skills > 0)");
  // The ability type 27 stands twice in the row but once here. The pair 2:0 is running style 2
  // with no distance, and the alternative x after the @ adds none.
  EXPECT_NE(text.find("S\t200512\t1\t20051\t1\t217\t170\t27\t2:0\t0\t16\n"), std::string::npos);
  // An @ separates alternatives and an & joins the parts of one, so this condition gives style 2
  // with distance 4, then distance 3 with any style.
  EXPECT_NE(text.find("S\t200511\t2\t20051\t2\t508\t170\t27\t2:4,0:3\t200513\t0\n"),
            std::string::npos)
      << "the lower tier of the higher rarity, the integer condition_2 adds no pair";
  // No price row gives 0 points, and missing ability types and conditions are written as dashes.
  EXPECT_NE(text.find("S\t900571\t1\t90057\t2\t100\t0\t-\t-\t0\t0\n"), std::string::npos);
  // The style "a" is not a number and is passed over, leaving 1:0 from the second part.
  EXPECT_NE(text.find("S\t201351\t2\t20135\t1\t300\t0\t31\t1:0\t0\t0\n"), std::string::npos);
  // The base skill 201351 is not in the upgrade row; it is found as the one skill that card 100101
  // has at rank 3.
  EXPECT_NE(text.find("E\t100101111\t100101\t3\t201351\n"), std::string::npos);
  // Runs of spaces, tabs and newlines shrink to one space, since a raw tab or newline would break
  // the line's columns.
  EXPECT_NE(text.find("C\t10010101\t100101111\t1\t1\t1\t1\tAttain at least 600 Stamina\n"),
            std::string::npos);
  // This condition has no text row, so its last column is empty but its tab stays.
  EXPECT_NE(text.find("C\t10010102\t100101111\t2\t1\t2\t1\t\n"), std::string::npos);
  // Card 100102 has two skills at rank 3, so no single base skill can be named for its evolution.
  EXPECT_EQ(built->evolutions_left_out, (std::vector<i64>{5}));
  EXPECT_EQ(built->builtin_not_in_game, 1U);
  EXPECT_EQ(built->skill_rows, 6U);
  EXPECT_EQ(built->not_in_builtin.size(), 5U);
  // The written text has to read back through the parser, with the one evolution that was kept.
  auto book = skill_book_parse(text);
  ASSERT_TRUE(book.ok()) << book.error();
  EXPECT_EQ(book->evolutions.size(), 1U);
}

TEST(SkillBookCompare, FindsNothingInItsOwnBookAndEachDifferenceInAnother) {
  const SmallMaster master;
  const MasterDb db = master.open();
  auto built = skill_book_build(db, {});
  ASSERT_TRUE(built.ok()) << built.error();
  auto book = skill_book_parse(built->text);
  ASSERT_TRUE(book.ok());
  auto same = skill_book_compare(db, *book);
  ASSERT_TRUE(same.ok()) << same.error();
  // The evolution of card 100102 was left out of the book, so it counts as missing there.
  EXPECT_EQ(*same, (std::vector<std::string>{"evolutions: master 2 book 1",
                                             "evolution [5, 100102, 3] missing"}));

  SkillBook changed = *book;
  // The price was 170. The message shows it only on the book's side, because the master side
  // prints the skill_data row, which has no price.
  changed.skills[static_cast<std::size_t>(changed.index_of(200511))].need_skill_point = 200;
  auto differences = skill_book_compare(db, changed);
  ASSERT_TRUE(differences.ok());
  EXPECT_EQ(differences->at(0),
            "skill 200511: book (2, 20051, 2, 508, 200, [27]) master [200511, 2, 20051, 2, 508, "
            "27, 0, 0, 0, 0, 0]");

  auto against_nothing = skill_book_compare(db, SkillBook{});
  ASSERT_TRUE(against_nothing.ok());
  // The count comes first, then the missing skills by ascending id: 200511 leads although 200512
  // was inserted before it.
  EXPECT_EQ(against_nothing->at(0), "skills: master 6 book 0");
  EXPECT_EQ(against_nothing->at(1), "skill 200511 missing");
}

}  // namespace
}  // namespace velmor::engines
