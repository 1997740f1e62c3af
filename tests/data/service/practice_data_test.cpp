/*
 * Builds the practice game's data once and checks that this raises no error, skips nothing and
 * logs nothing. It then follows the ids from table to table, and finally reads the install and
 * master.mdb directly, to show that they satisfy the same queries as a real game folder.
 */
#include "data/support/practice_data.h"

#include "data/discovery/game_install.h"
#include "data/queries/campaign_effects.h"
#include "data/queries/master_probes.h"
#include "data/routes/career_route.h"

namespace velmor::data {
namespace {

TEST(PracticeData, BuildsWithoutComplaintIntoTablesThatAgree) {
  // Declared before the practice data, so that it also catches what the build logs.
  const CapturedLog log;
  const PracticeData practice;
  EXPECT_THAT(practice.build.errors, testing::IsEmpty());
  EXPECT_EQ(practice.build.status["skipped"], "[]"_json);
  EXPECT_EQ(log.text(), "");

  const SharedGameData data = practice.service.current();
  EXPECT_GE(data->chara_list.size(), 12u);
  // Equal sizes mean that no support card was lost on the way to its character.
  EXPECT_EQ(data->support_card_charas.size(), data->support_list.size());
  EXPECT_TRUE(data->succession.ready());
  EXPECT_EQ(data->factors.at("103").stars, 3);
  EXPECT_TRUE(data->scorer->stat_targets.truthy());
  for (const auto& [card_id, name] : data->chara_list.members()) {
    SCOPED_TRACE(card_id);
    const DynValue route = career_route_for_card(*data->route_tables, card_id, 1);
    EXPECT_TRUE(route["mandatory"].truthy());
    // The debut race is an id into the race programs, and must lead to a known one.
    EXPECT_TRUE(data->races.programs.contains(py_int(data->debut_races[card_id])));
    EXPECT_TRUE(
        trainee_objectives_get(data->career_objectives, chara_id_of_card(py_int(card_id)), 1)
            .truthy());
  }

  InstallVersionCache versions;
  EXPECT_EQ(steam_library_scan(std::nullopt, practice.service.install_context(), versions)->version,
            "1.36.0");
  EXPECT_GT(master_version_probe(practice.service.master_mdb_path()).gacha_count, 0);
  EXPECT_TRUE(campaign_effects_read(practice.service.master_mdb_path()));
}

}  // namespace
}  // namespace velmor::data
