/*
 * Writes a small skill_data table to a temporary database and checks the two readers that work on
 * it: one folds ability types, conditions and tags into a bit mask per skill id, the other lists
 * skill groups by running style. The writing handle closes with the inner block, before
 * master_mdb_open reads the file.
 */
#include "engines/gm_world/skill_traits.h"

#include "data/sqlite/database.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

TEST(SkillTraits, ReadTheTraitBitsAndTheStyleGroups) {
  TempFolder folder;
  {
    data::Database db(folder / "master.mdb", data::Database::Mode::Create);
    db.execute(
        "CREATE TABLE skill_data (id, rarity, group_id, ability_type_1_1, ability_type_1_2, "
        "ability_type_1_3, ability_type_2_1, ability_type_2_2, ability_type_2_3, condition_1, "
        "condition_2, tag_id);"
        "INSERT INTO skill_data VALUES (1, 1, 20, 22, 0, 0, 0, 0, 31, "
        "'running_style==2&distance_type==3', NULL, '201/104');"
        "INSERT INTO skill_data VALUES (2, 1, 10, 9, 28, 0, 0, 0, 0, "
        "'distance_type==4&distance_type==1&running_style==2', '', 2010);"
        "INSERT INTO skill_data VALUES (3, 1, 20, 0, 0, 0, 0, 0, 0, 'running_style==2', '', 203);"
        "INSERT INTO skill_data VALUES (2, 2, 30, 27, 0, 0, 0, 0, 0, '', 'running_style==4', '');");
  }
  const MasterDb db = master_mdb_open(folder / "master.mdb", {}, {}).value();
  auto flags = skill_trait_flags_read(db);
  ASSERT_TRUE(flags.ok()) << flags.error();
  using namespace skill_trait;
  // Style 2 sets the style bit shifted by one and tag 201 the first tag bit; in skill 3, tag 203
  // is shifted by two.
  EXPECT_EQ(flags->at(1), velocity | acceleration | (first_style << 1) | first_tag);
  EXPECT_EQ(flags->at(2), velocity | (first_style << 3));  // the later row of an id stands
  EXPECT_EQ(flags->at(3), (first_style << 1) | (first_tag << 2));
  auto groups = style_skill_groups_read(db);
  ASSERT_TRUE(groups.ok()) << groups.error();
  ASSERT_EQ(groups->size(), 4U);
  // Both rows of group 20 name style 2, yet the group is listed once, and the pairs follow the
  // group id, not the row order.
  EXPECT_EQ((*groups)[1], (std::vector<std::pair<i64, i64>>{{10, 1}, {20, 3}}));
  EXPECT_TRUE((*groups)[3].empty());  // only normal skills count
}

}  // namespace
}  // namespace velmor::engines
