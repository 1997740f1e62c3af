// A first run without master.mdb: the dashboard's master-data step finds the file by its path,
// builds the game data from it, and notices by itself when the file changes later.
#include "core/json/json.h"
#include "data/files/data_files.h"
#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

class MasterDataStep : public PracticeTest {
 protected:
  // Velmor looks for the game where there is none.
  void SetUp() override {
    for (auto& [name, value] : velmor.environment) {
      if (name == "VELMOR_STEAM_DIR") value = (nowhere.path()).string();
    }
    ASSERT_TRUE(velmor.start());
  }

  DynValue status() const { return velmor.get("/api/master-data/status").json; }

  TempFolder nowhere;
  const Path master = game.says("master_mdb");
};

TEST_F(MasterDataStep, TheUserPointsAtMasterMdbAndTheGameDataFollowsIt) {
  const DynValue missing = status();
  EXPECT_EQ(missing["exists"], false);
  EXPECT_EQ(missing["requires_user_action"], true);
  EXPECT_FALSE(missing["res_ver"].text().empty()) << json_dumps(missing);
  EXPECT_EQ(missing["behind_game"], false);
  EXPECT_EQ(velmor.post("/api/master-data/generate").status, 400);
  EXPECT_EQ(velmor.post("/api/master-data/path", {{"master_mdb_path", "/nowhere/master.mdb"}})
                .json["exists"],
            false);

  const DynValue chosen =
      velmor.post("/api/master-data/path", {{"master_mdb_path", master.string()}}).json;
  ASSERT_EQ(chosen["generated"], DynArray{}) << json_dumps(chosen);
  EXPECT_GT(py_int(chosen["reloaded"]["charas"]), 0);
  EXPECT_EQ(status()["master_mdb_path"], master.string());
  EXPECT_EQ(velmor.post("/api/master-data/generate").json["success"], true);

  // A marker of a build for another game version says that the game moved on; one of an older
  // master.mdb makes the status rebuild, once.
  const auto mark = [&](const DynValue& mdb_modified) {
    data::json_file_write(data::data_file_path(velmor.folder(), data::file::kGenerationStatus),
                          DynObject{{"res_ver", "1"}, {"mdb_modified", mdb_modified}});
  };
  mark(status()["modified"]);
  const DynValue behind = status();
  EXPECT_EQ(behind["behind_game"], true) << json_dumps(behind);
  EXPECT_FALSE(behind.contains("auto_regenerated"));
  mark("2001-01-01 00:00");
  const DynValue healed = status();
  EXPECT_EQ(healed["auto_regenerated"], true) << json_dumps(healed);
  EXPECT_EQ(healed["built_res_ver"], healed["res_ver"]);
  EXPECT_EQ(healed["behind_game"], false);
  EXPECT_FALSE(status().contains("auto_regenerated"));
}

// The status reads the signed-in session's resource version, and must not wait for a career.
TEST_F(PracticeTest, TheStatusAnswersWhileACareerRuns) {
  ASSERT_TRUE(start_signed_in());
  game.plan_faults(DynArray{DynObject{{"kind", "delay"},
                                      {"endpoint", "exec_command"},
                                      {"seconds", 0.1 * kClockRate},
                                      {"times", -1}}});
  ASSERT_EQ(velmor.post("/api/career/run", run_request()).json["success"], true);
  ASSERT_TRUE(eventually([&] { return py_int(runner()["runner"]["turn"]) >= 2; }));
  const web::Answer status = velmor.get("/api/master-data/status");
  EXPECT_EQ(status.status, 200);
  EXPECT_EQ(status.json["exists"], true);
  EXPECT_FALSE(status.json["res_ver"].text().empty());
  velmor.post("/api/career/stop");
  game.plan_faults(DynArray{});
  EXPECT_TRUE(run_ends());
}

}  // namespace
}  // namespace velmor::e2e
