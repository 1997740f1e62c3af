/*
 * Checks how the engine data folder and the master database are located on disk. The tests lay out
 * empty files in two temporary folders, a base and a runtime one, and run install_paths_discover
 * on inputs that name them. The result is either the paths found or one message that gives a
 * reason for each place tried.
 */
#include "engines/sources/install_paths.h"

#include "support/support.h"

namespace velmor::engines {
namespace {

// Writes the entries of a complete data folder. The files are empty, so discovery can only be
// judging by their presence. Without with_master the database has to come from elsewhere.
void engine_data_at(const TempFolder& temp, const Path& root, bool with_master = true) {
  for (const char* item : {"server/events.json", "engine/x", "optimizer/data/setups_plus.json",
                           "optimizer/setups_real.json"}) {
    temp.write(root / item, "");
  }
  if (with_master) temp.write(root / "master.mdb", "");
}

class Discovery : public testing::Test {
 protected:
  DiscoveryInputs inputs() const {
    // The fixed clock makes found_at predictable: 1.7e9 seconds come back as 1'700'000'000.
    return {.base_folder = base.path(), .runtime_folder = runtime.path(), .now = 1.7e9};
  }

  TempFolder base;
  TempFolder runtime;
};

TEST_F(Discovery, SaysForEachFolderWhatItLacks) {
  engine_data_at(base, "data");
  // The data folder itself stays, so its reason is the missing server folder and no longer "no
  // such folder".
  std::filesystem::remove_all(base / "data" / "server");
  const auto found = install_paths_discover(inputs());
  ASSERT_FALSE(found);
  EXPECT_EQ(found.error(),
            fmt::format("the engine data was not found ({}: no such folder; {}: server folder not "
                        "found at {})",
                        (base / "bundle_data").string(), (base / "data").string(),
                        (base / "data" / "server").string()));
}

TEST_F(Discovery, TakesTheUnpackedEngineDataAloneAndSaysWhyItIsMissing) {
  engine_data_at(base, "bundle_data");
  DiscoveryInputs with_engine_data = inputs();
  with_engine_data.engine_bundle = runtime / "engine-data" / "bundle_data";
  // The complete bundle_data under base is not used once an engine bundle is named. The closing
  // bracket in the expected text shows that no second folder was tried.
  EXPECT_THAT(install_paths_discover(with_engine_data).error(),
              testing::HasSubstr("engine-data/bundle_data: no such folder)"));

  engine_data_at(runtime, "engine-data/bundle_data");
  const auto found = install_paths_discover(with_engine_data);
  ASSERT_TRUE(found) << found.error();
  EXPECT_EQ(found->data_dir, runtime / "engine-data" / "bundle_data");
  EXPECT_EQ(found->master_mdb, runtime / "engine-data" / "bundle_data" / "master.mdb");
  EXPECT_EQ(found->found_at, 1'700'000'000U);

  DiscoveryInputs damaged = inputs();
  // A bundle that could not be unpacked passes its own error on as the first reason, and the usual
  // folders are tried after it. The good one has to be removed for the search to fail.
  damaged.engine_bundle = Failure{"the embedded engine data is damaged"};
  std::filesystem::remove_all(base / "bundle_data");
  EXPECT_THAT(install_paths_discover(damaged).error(),
              testing::StartsWith("the engine data was not found (the embedded engine data is "
                                  "damaged; "));
}

TEST_F(Discovery, PrefersTheMasterDatabaseThatSettingsNameOverTheFoldersOwn) {
  engine_data_at(base, "bundle_data", false);
  const Path chosen = base.write("elsewhere/master.mdb", "");
  // The runtime settings name a file that does not exist, so the choice falls to the base
  // settings, whose path is trimmed of its spaces.
  runtime.write("settings.json", R"({"master_data": {"master_mdb_path": "/no/such/master.mdb"}})");
  base.write("settings.json",
             fmt::format(R"({{"master_data": {{"master_mdb_path": "  {}  "}}}})", chosen.string()));
  const auto found = install_paths_discover(inputs());
  ASSERT_TRUE(found) << found.error();
  EXPECT_EQ(found->master_mdb, chosen);
}

TEST_F(Discovery, AnEngineThatRunsWithoutEngineDataGetsTheModelsFolder) {
  // No file is written for this test: success does not depend on any data folder, and the database
  // path stays empty.
  DiscoveryInputs grand_masters = inputs();
  grand_masters.runs_without_engine_data = true;
  const auto found = install_paths_discover(grand_masters);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->data_dir, runtime / "models");
  EXPECT_EQ(found->master_mdb, Path());
}

}  // namespace
}  // namespace velmor::engines
