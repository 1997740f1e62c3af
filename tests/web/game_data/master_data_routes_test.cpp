/*
 * Checks the routes that report on master.mdb, store a path chosen by the user and rebuild the
 * game data from the file. The fixture runs a real data service over a temporary folder, with
 * made-up Steam and home folders, so requests build from small databases that the tests put there.
 * A marker file records the version and file time of the last build; the status route compares it
 * with master.mdb and may rebuild before it answers. Tests plant the marker or a damaged file and
 * then look at the reply, the log and the loaded names.
 */
#include "web/game_data/master_data_routes.h"

#include "data/discovery/master_mdb_search.h"
#include "data/files/data_files.h"
#include "data/service/game_data_service.h"
#include "data/support/master_fixture.h"
#include "web/support/route_client.h"

namespace velmor::web {
namespace {

constexpr std::string_view kStatus = "/api/master-data/status";
constexpr std::string_view kPath = "/api/master-data/path";
constexpr std::string_view kGenerate = "/api/master-data/generate";

class MasterDataRoutes : public testing::Test {
 protected:
  MasterDataRoutes() {
    // The version is read through a callback, so a test that assigns res_ver changes what the next
    // request sees.
    add_master_data_routes(client.table, {game_data, clock, [this] { return res_ver; }});
  }

  // A master.mdb in which every name is `name`.
  void install_master(const Path& path, std::string_view name) const {
    // The old file goes first, so that installing a second database at the same path starts from
    // an empty one.
    platform::remove_file(path);
    data::make_database(
        path,
        data::table_sql("card_rarity_data(card_id)", "(1)") +
            data::table_sql("skill_data(id)", "(1)") +
            data::table_sql("single_mode_program(id, race_instance_id)", "(1, 1)") +
            data::texts_sql(fmt::format("(4, 1, '{0}'), (47, 1, '{0}'), (28, 1, '{0}')", name)));
  }
  // Every text row of an installed database carries the same name, so this tells which file the
  // loaded data was built from.
  std::string chara_name() const { return game_data.current()->chara_list["1"].text(); }

  Path marker_file() const { return data::data_file_path(base, data::file::kGenerationStatus); }
  // The build time is a fixed date that differs from the test clock, so a marker rewritten by a
  // real rebuild can be told from a planted one.
  void write_marker(std::string_view marker_res_ver, std::string_view mdb_modified) const {
    data::json_file_write(marker_file(), DynObject{{"res_ver", marker_res_ver},
                                                   {"mdb_modified", mdb_modified},
                                                   {"built_at", "2025-01-01T00:00:00Z"}});
  }
  // Taken from the service itself, so it has the same form as the time kept in the marker.
  std::string modified_now() const { return game_data.status()["modified"].text(); }

  TempFolder folder;
  CapturedLog log;
  ManualClock clock;
  // This and installed come before game_data, which takes base, folder and clock when it is
  // constructed.
  const Path base = folder / "base";
  const Path installed = data::master_mdb_under(folder / "steam");
  data::GameDataService game_data{
      base, {.steam_roots = {folder / "steam"}, .home = folder / "home"}, clock};
  std::string res_ver = "1000";
  RouteClient client;
};

TEST_F(MasterDataRoutes, WithoutMasterMdbNothingIsBuiltAndTheUserIsAskedToAct) {
  const Answer status = client.get(kStatus);
  EXPECT_EQ(status.status, 200);
  EXPECT_EQ(status.json["exists"], false);
  EXPECT_EQ(status.json["requires_user_action"], true);
  EXPECT_EQ(status.json["res_ver"], "1000");
  EXPECT_EQ(status.json["built_res_ver"], "");
  // A current version is known but there is no built one, and without both the data does not count
  // as behind.
  EXPECT_EQ(status.json["behind_game"], false);
  EXPECT_FALSE(status.json.contains("auto_regenerated"));

  const Answer generated = client.post(kGenerate);
  EXPECT_EQ(generated.status, 400);
  EXPECT_EQ(generated.json["detail"],
            "master.mdb not found at " + status.json["master_mdb_path"].text());

  // A path where there is no file is stored, and answered with the plain status.
  const Answer chosen = client.post(kPath, {{"master_mdb_path", "/nowhere/master.mdb"}});
  EXPECT_EQ(chosen.status, 200);
  EXPECT_EQ(chosen.json["exists"], false);
  // The keys have to be missing altogether, not present with false or null.
  for (const auto key : {"generated", "reloaded", "generation_error"}) {
    EXPECT_FALSE(chosen.json.contains(key)) << key;
  }
  EXPECT_EQ(data::settings_master_mdb_path(base), "/nowhere/master.mdb");
}

TEST_F(MasterDataRoutes, AChosenPathIsStoredBesideTheOtherSettingsAndBuiltFrom) {
  install_master(folder / "home" / "mine" / "master.mdb", "Mine");
  folder.write("base/settings.json", R"({"first": 1, "master_data": [], "last": 2})");

  // The tilde stands for the home folder given to the service, not that of the user running the
  // tests. The unknown key x is accepted and ignored.
  const Answer reply = client.post(kPath, {{"master_mdb_path", "~/mine/master.mdb"}, {"x", 1}});
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.json["exists"], true);
  EXPECT_EQ(reply.json["generated"], DynArray{});
  // The single row of card_rarity_data gives one character, and the fixture database holds no
  // support cards.
  EXPECT_EQ(reply.json["reloaded"], DynObject({{"charas", 1}, {"supports", 0}}));
  EXPECT_EQ(chara_name(), "Mine");

  // The file is compared to the byte: first and last keep their places and values, the array under
  // master_data is replaced by an object, lines end in CRLF, and the path is stored with the tilde
  // already expanded.
  const std::string stored = folder.read("base/settings.json");
  EXPECT_EQ(stored, fmt::format("{{\r\n  \"first\": 1,\r\n  \"master_data\": {{\r\n    "
                                "\"master_mdb_path\": \"{}\"\r\n  }},\r\n  \"last\": 2\r\n}}\r\n",
                                (folder / "home" / "mine" / "master.mdb").string()));
}

// The three faults differ in where they lie: a request with no body lacks the field, a number is
// not converted to text, and a list is refused as a whole.
TEST_F(MasterDataRoutes, ThePathRouteRefusesABadBodyOrASettingsFileItCannotKeep) {
  EXPECT_EQ(client.post(kPath).faults(), "missing body.master_mdb_path");
  EXPECT_EQ(client.post(kPath, {{"master_mdb_path", 5}}).faults(),
            "string_type body.master_mdb_path");
  EXPECT_EQ(client.post_text(kPath, "[]").faults(), "model_attributes_type body");

  // The first text is cut off and the second is valid JSON but not an object. Both are refused
  // without a write, since storing the path would wipe out whatever the user had in the file.
  for (const std::string_view damaged : {"{\"master_data\": ", "[1, 2]"}) {
    folder.write("base/settings.json", damaged);
    const Answer refused = client.post(kPath, {{"master_mdb_path", "/x/master.mdb"}});
    EXPECT_EQ(refused.status, 400) << damaged;
    EXPECT_THAT(refused.json["detail"].text(), testing::StartsWith("settings.json cannot be used"));
    EXPECT_EQ(folder.read("base/settings.json"), damaged);
  }
}

TEST_F(MasterDataRoutes, AMasterMdbThatIsNoDatabaseFailsTheRebuild) {
  folder.write(installed, "half a download");
  // The generate route lets the database error escape, so it ends as status 500 with a log line.
  // The path route below catches the same error and reports it in generation_error beside the
  // normal status.
  EXPECT_EQ(client.post(kGenerate).status, 500);
  EXPECT_TRUE(log.contains("route raised: file is not a database"));

  const DynValue chosen = client.post(kPath, {{"master_mdb_path", ""}}).json;
  EXPECT_EQ(chosen["exists"], true);
  EXPECT_EQ(chosen["generation_error"], "file is not a database");
  // After a failed build nothing was loaded, so there are no counts to give.
  EXPECT_FALSE(chosen.contains("reloaded"));
}

TEST_F(MasterDataRoutes, GenerateAnswersTheBuildReportWithTheReload) {
  install_master(installed, "Built");
  const Answer reply = client.post(kGenerate);
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.json["success"], true);
  EXPECT_EQ(reply.json["reloaded"], DynObject({{"charas", 1}, {"supports", 0}}));
  EXPECT_EQ(chara_name(), "Built");
}

TEST_F(MasterDataRoutes, StatusRebuildsOnlyWhenMasterMdbChangedSinceTheMarkedBuild) {
  install_master(installed, "Old");
  client.post(kGenerate);
  // Only the file changes here. The loaded data still says Old until something rebuilds it, which
  // makes chara_name() the witness for the steps below.
  install_master(installed, "New");

  // Without a marker, or with one that has no time or the file's own, nothing is rebuilt.
  EXPECT_FALSE(client.get(kStatus).json.contains("auto_regenerated"));
  // An empty time gives nothing to compare with, and the file's own time means no change. The
  // differing version 999 alone does not set off a rebuild.
  for (const std::string& mdb_modified : {std::string(), modified_now()}) {
    write_marker("999", mdb_modified);
    EXPECT_FALSE(client.get(kStatus).json.contains("auto_regenerated"));
  }
  EXPECT_EQ(chara_name(), "Old");

  // This time does not match the file, so the status request rebuilds first and then answers. The
  // reply therefore already shows version 1000 and is no longer behind.
  write_marker("999", "2001-01-01 00:00");
  const DynValue healed = client.get(kStatus).json;
  EXPECT_EQ(healed["auto_regenerated"], true);
  EXPECT_EQ(healed["built_res_ver"], "1000");
  EXPECT_EQ(healed["behind_game"], false);
  EXPECT_EQ(chara_name(), "New");
  EXPECT_TRUE(
      log.contains("[MASTER] master.mdb changed on disk - card data rebuilt automatically."));
  // The rebuild must write the file's present time into the marker. Otherwise the next status
  // request would see a difference again and rebuild each time it is asked.
  const DynValue marker = *read_json_file(marker_file());
  EXPECT_EQ(marker["mdb_modified"], modified_now());
  EXPECT_EQ(marker["built_at"], "2025-06-15T15:06:40Z");
  EXPECT_FALSE(client.get(kStatus).json.contains("auto_regenerated"));
}

TEST_F(MasterDataRoutes, AFailedSelfHealingRebuildStillAnswersTheStatus) {
  folder.write(installed, "half a download");
  // The old time makes the status route try a rebuild, which fails on the damaged file. The
  // failure goes to the log as a warning and the reply just lacks auto_regenerated.
  write_marker("1000", "2001-01-01 00:00");
  const Answer status = client.get(kStatus);
  EXPECT_EQ(status.status, 200);
  EXPECT_EQ(status.json["exists"], true);
  EXPECT_FALSE(status.json.contains("auto_regenerated"));
  EXPECT_TRUE(log.contains("[WARNING] self-healing rebuild failed: file is not a database"));
}

TEST_F(MasterDataRoutes, BehindTheGameOnlyWhenBothVersionsAreKnownAndDiffer) {
  struct Case {
    std::string current, built;
    bool behind;
  };
  for (const Case& test : {Case{"1000", "999", true}, Case{"1000", "1000", false},
                           Case{"", "999", false}, Case{"1000", "", false}}) {
    res_ver = test.current;
    // No file time is given, so no rebuild can replace the planted version before it is compared.
    write_marker(test.built, "");
    const DynValue status = client.get(kStatus).json;
    EXPECT_EQ(status["built_res_ver"], test.built);
    EXPECT_EQ(status["behind_game"], test.behind) << test.current << " " << test.built;
  }
}

}  // namespace
}  // namespace velmor::web
