/*
 * Saves, lists, renames and deletes presets through the routes, over a real store in a temporary
 * folder. Replies are compared with what a second store reads from the same folder, so a change
 * that stays in memory or a write that should not have happened is noticed. The game data supplies
 * two races on one turn, which a saved race list cannot both keep.
 */
#include "web/presets/preset_routes.h"

#include "data/snapshot/game_data_snapshot.h"
#include "roster/presets/preset_store.h"
#include "web/support/route_client.h"

namespace velmor::web {
namespace {

// Both races fall on turn 30, so saving the list 11, 12 must leave only 12 and report one
// replacement.
data::GameDataSnapshot two_races_on_one_turn() {
  data::RouteTables tables;
  tables.race_map.meta = data::id_keyed_table_read(
      DynObject{{"11", DynObject{{"turn", 30}, {"name", "Spring Cup"}}},
                {"12", DynObject{{"turn", 30}, {"name", "Lake Stakes"}}}});
  data::GameDataSnapshot snapshot;
  snapshot.route_tables = std::make_shared<const data::RouteTables>(std::move(tables));
  return snapshot;
}

class PresetRoutes : public ::testing::Test {
 protected:
  PresetRoutes() { add_preset_routes(client.table, {presets, game_data}); }

  DynValue save(DynObject preset) { return client.post("/api/presets", {{"preset", preset}}).json; }
  DynValue rename(std::string_view from, std::string_view to) {
    return client.post("/api/presets/rename", {{"old", from}, {"new", to}}).json;
  }
  // As the next launch would find them.
  DynValue names_on_disk() {
    DynArray names;
    // The result keeps this store's listing order, and the tests compare whole lists, so that
    // order is pinned as well.
    for (const DynValue& preset : roster::PresetStore(presets.folder()).list()) {
      names.push_back(preset["name"]);
    }
    return names;
  }

  TempFolder folder;
  // The constructor hands the store and the game data to the routes, so both are declared before
  // the client and outlive it.
  roster::PresetStore presets{folder.path() / "presets"};
  data::GameDataHolder game_data{two_races_on_one_turn()};
  RouteClient client;
};

TEST_F(PresetRoutes, SavesListsAndDeletes) {
  // The preset is sent with "scenario" and must come back with "scenario_id".
  const DynValue saved =
      save({{"name", "Fast"}, {"scenario", 2}, {"extra_race_list", DynArray{11, 12}}});
  EXPECT_EQ(saved["preset"]["scenario_id"], 2);
  EXPECT_EQ(saved["preset"]["extra_race_list"], DynValue(DynArray{12}));
  EXPECT_EQ(saved["replaced"].size(), 1);
  EXPECT_EQ(client.get("/api/presets").json["presets"], DynValue(DynArray{saved["preset"]}));

  EXPECT_EQ(client.post("/api/presets/delete", {{"name", "Fast"}}).json["success"], true);
  // Deleting a name that is gone is answered with success false.
  EXPECT_EQ(client.post("/api/presets/delete", {{"name", "Fast"}}).json["success"], false);
  EXPECT_EQ(names_on_disk().size(), 0);
}

TEST_F(PresetRoutes, ARefusedSaveWritesNothing) {
  save({{"name", "Race Mile"}});
  EXPECT_EQ(save({{"name", "  "}})["detail"], "Preset name is required");
  // The colon is removed before names are compared, so this collides with "Race Mile".
  EXPECT_EQ(save({{"name", "Race: Mile"}})["detail"],
            "A preset named 'Race Mile' already exists - delete or rename that one first.");
  // 400 letters are more than common file systems allow in one file name. The message shortens the
  // name to 60.
  EXPECT_EQ(save({{"name", std::string(400, 'x')}})["detail"],
            "Could not save the preset '" + std::string(60, 'x') +
                "' - a shorter name usually fixes this (File name too long).");
  // Sent as raw text because NaN is not valid JSON. It lies inside an object in a list, so the
  // check has to search nested values.
  EXPECT_EQ(client.post_text("/api/presets", R"({"preset": {"a": [{"b": NaN}]}})").json["detail"],
            "A number in this preset is not a real number (Infinity or NaN) - nothing was saved.");
  EXPECT_EQ(names_on_disk(), DynValue(DynArray{"Race Mile"}));
}

TEST_F(PresetRoutes, ASaveThatFailsAtAnyStepKeepsTheStoredPreset) {
  const CapturedLog log;
  save({{"name", "Mile"}, {"scenario", 2}});
  // The three steps follow a save in order: writing, flushing, then renaming. A failure at each
  // one must leave scenario 2 in place.
  for (const auto& [step, error_number] : {std::pair{platform::FileStep::Write, ENOSPC},
                                           {platform::FileStep::Flush, EIO},
                                           {platform::FileStep::Rename, EACCES}}) {
    // Local to the loop body, so each forced failure is over before the next begins and before the
    // store is read below.
    const FileFailure failure(step, error_number);
    const DynValue answer = save({{"name", "Mile"}, {"scenario", 3}});
    EXPECT_EQ(answer["success"], false);
    EXPECT_THAT(answer["detail"].text(),
                testing::EndsWith(fmt::format("({}).", std::strerror(error_number))));
  }
  // Disk and memory are checked apart: a save that changed the list in memory before writing would
  // pass here and fail on the next line.
  EXPECT_EQ(roster::PresetStore(presets.folder()).list()[0]["scenario_id"], 2);
  EXPECT_EQ(client.get("/api/presets").json["presets"][0]["scenario_id"], 2);
  EXPECT_THAT(log.text(), testing::HasSubstr("No space left on device"));
}

TEST_F(PresetRoutes, RenamesUnlessTheNameIsUnfit) {
  save({{"name", "Fast"}});
  save({{"name", "Mile AUTO 4"}, {"auto_generated", true}});
  // Every row is refused, so none changes the state for the next. "fast" finds "Fast" in any case,
  // and " Fast " is trimmed to the same name. A clash is found regardless of case too.
  const struct {
    std::string_view from, to, refusal;
  } refused[] = {
      {" ", "Slow", "Both the current and the new"},
      {"Slow", "Slower", "No preset named 'Slow'."},
      {"fast", " Fast ", "That is already this preset's name."},
      {"Fast", "mile auto 4", "A preset named 'Mile AUTO 4' already exists"},
      {"Mile AUTO 4", "Mile AUTO JP", "'Mile AUTO 4' is machine-generated"},
  };
  for (const auto& [from, to, refusal] : refused) {
    EXPECT_TRUE(rename(from, to)["detail"].text().starts_with(refusal)) << refusal;
  }

  // A change of case alone is a real rename, and the reply gives the old name as it was stored.
  EXPECT_EQ(rename("Fast", "fast")["old"], "Fast");
  EXPECT_EQ(rename("fast", "Race: Mile?")["preset"], "Race Mile");
  // A generated preset may be renamed as long as the new name keeps a generated form: "auto en 2"
  // passes, "AUTO JP" above does not.
  EXPECT_EQ(rename("Mile AUTO 4", "Mile auto en 2")["success"], true);
  EXPECT_EQ(names_on_disk(), DynValue(DynArray{"Mile auto en 2", "Race Mile"}));
}

}  // namespace
}  // namespace velmor::web
