// The skill activation table read from the practice master data: a skill that lasts the whole
// race is passive, and the distance, running style or ground its condition names is the only one
// in which it may fire.
#include <gtest/gtest.h>

#include "core/files/files.h"
#include "fit_gm_sim/race_fit.h"
#include "practice/master/master_database.h"
#include "support/support.h"

namespace velmor::fit {
namespace {

TEST(SkillActivationTable, SaysWhereEachPracticeSkillMayFire) {
  const TempFolder folder;
  const practice::World world = practice::make_world(1);
  write_file_atomic(folder.path() / "master.mdb", practice::master_database(world));
  const auto db = engines::master_mdb_open(folder.path() / "master.mdb", {}, {});
  ASSERT_TRUE(db) << db.error();
  const engines::SkillActTable table =
      skill_activation_table(skill_activation_document(*db, DynObject{}));
  ASSERT_EQ(table.size(), world.skills.size());
  int limited = 0;
  for (const auto& [id, skill] : world.skills) {
    const engines::SkillActEntry& entry = table.at(id);
    EXPECT_EQ(entry.passive, skill.aptitude < 0 && skill.ability <= practice::kLastPassive) << id;
    const auto [kind, code] = skill.gate();
    const u8 bit = code > 0 ? static_cast<u8>(1U << (code - 1)) : 0;
    EXPECT_EQ(entry.distance_mask, kind == "distance" ? bit : 0b1111) << id;
    EXPECT_EQ(entry.style_mask, kind == "style" ? bit : 0b1111) << id;
    EXPECT_EQ(entry.ground_mask, kind == "ground" ? bit : 0b11) << id;
    limited += kind.empty() ? 0 : 1;
  }
  EXPECT_GT(limited, 0);
}

}  // namespace
}  // namespace velmor::fit
