/*
 * Exercises the routes that list the master data files and that report or clear the configured
 * one. The fixture fills a route table with a GameDataService rooted in a temporary folder, and
 * requests go through the RouteClient that holds this table. Tests steer the outcome by creating
 * databases, or leaving them out, and by storing a path in the settings before they ask for the
 * listing.
 */
#include "web/settings/master_source_routes.h"

#include "data/discovery/master_mdb_search.h"
#include "data/service/game_data_service.h"
#include "data/sqlite/database.h"
#include "web/support/route_client.h"

namespace velmor::web {
namespace {

class MasterSource : public testing::Test {
 protected:
  MasterSource() { add_master_source_routes(client.table, {game_data}); }

  // The one row's start_date is what the listing later reports as latest_banner_start, so a
  // different value for each copy tells them apart.
  static void make_database(const Path& path, int banner_start) {
    platform::create_folders(path.parent_path());
    data::Database(path, data::Database::Mode::Create)
        .execute(fmt::format("create table gacha_data (id integer, start_date integer);"
                             "insert into gacha_data values (1, {})",
                             banner_start));
  }

  DynValue listing_with(const Path& configured) const {
    data::settings_master_mdb_path_store(base.path(), configured.string());
    return client.get("/api/settings/master-data-files").json;
  }

  TempFolder base;
  ManualClock clock;
  CapturedLog log;
  data::GameDataService game_data{base.path(), {.home = base / "home"}, clock};
  // Computed from game_data, so it has to be declared after it: members are initialised in the
  // order of their declaration.
  Path installed = data::master_mdb_candidates(game_data.install_context()).front();
  RouteClient client;
};

TEST_F(MasterSource, ListsEachCopyWithItsRole) {
  make_database(installed, 100);
  make_database(base / "mine.mdb", 200);
  const DynValue pinned = listing_with(base / "mine.mdb");
  EXPECT_EQ(pinned["pinned"], true);
  EXPECT_EQ(pinned["notice"], nullptr);
  ASSERT_EQ(pinned["files"].size(), 2);
  EXPECT_EQ(pinned["files"][0]["role"], "chosen");
  EXPECT_EQ(pinned["files"][1]["role"], "backup");
  EXPECT_EQ(pinned["files"][1]["latest_banner_start"], 100);

  // The copy made at the installed path still exists and becomes the fallback. The missing file
  // keeps its place at the top of the list, with a null size.
  const DynValue gone = listing_with(base / "gone.mdb");
  EXPECT_EQ(gone["files"][0]["size"], nullptr);
  EXPECT_EQ(
      gone["notice"],
      fmt::format("The master.mdb set in Settings ({}) does not exist, so {} is read instead.",
                  (base / "gone.mdb").string(), installed.string()));
}

TEST_F(MasterSource, GoesBackToTheAutomaticChoice) {
  constexpr std::string_view kSource = "/api/settings/master-data-source";
  base.write("settings.json", R"({"master_data": {"master_mdb_path": "x", "kept": 1}})");
  EXPECT_EQ(client.get(kSource).json["configured_path"], "x");

  // The body is not JSON, and the reset still succeeds. It removes just the path key, so the
  // neighbouring "kept" entry has to survive.
  const DynValue reply = client.post_text(kSource, "ignored").json;
  EXPECT_EQ(reply["auto"], true);
  EXPECT_EQ(reply["requires_user_action"], true);
  EXPECT_EQ(*read_json_file(base / "settings.json"), R"({"master_data": {"kept": 1}})"_json);

  platform::remove_file(base / "settings.json");
  // A folder in place of settings.json makes the file impossible to use, whatever rights the test
  // runs with.
  platform::create_folders(base / "settings.json");
  EXPECT_EQ(client.post(kSource).status, 500);
}

}  // namespace
}  // namespace velmor::web
