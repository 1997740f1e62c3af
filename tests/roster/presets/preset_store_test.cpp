/*
 * Drives the preset store over a temporary folder and compares what it holds in memory with the
 * files it leaves there. A preset lives in both places, so the tests look at the list, the file
 * names and often a second store opened on the same folder. They cover saving, renaming, removing,
 * failed saves, updates from two threads, files written by hand and the first seeding.
 */
#include "roster/presets/preset_store.h"

#include <thread>

#include "core/settings/sealed_data_file.h"
#include "support/support.h"

namespace velmor::roster {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

class PresetStoreTest : public testing::Test {
 protected:
  static DynValue named(std::string_view name) { return DynObject{{"name", name}}; }

  static std::vector<std::string> names_in(const PresetStore& of) {
    std::vector<std::string> names;
    for (const DynValue& preset : of.list()) names.push_back(preset["name"].text());
    return names;
  }

  // The expected lists rely on files coming back in order of name, not of saving.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const Path& file : platform::list_folder(folder.path())) names.push_back(file.filename());
    return names;
  }

  // The folder is declared before the store because the store opens its path during construction;
  // it is also destroyed after the store.
  TempFolder folder;
  PresetStore store{folder.path()};
};

TEST_F(PresetStoreTest, ASavedPresetKeepsItsPlaceAndSurvivesARestart) {
  store.put(named("Race: Mile?"));
  store.put(named("Alpha"));
  // The same name again replaces the first preset in place, so it stays ahead of Alpha.
  store.put(R"({"name": "Race: Mile?", "rest_threshold": 40})"_json);

  EXPECT_THAT(names_in(store), ElementsAre("Race: Mile?", "Alpha"));
  EXPECT_THAT(files(), ElementsAre("Alpha.json", "Race Mile.json"));
  // A new store knows only what reached the disk, so this shows that the second version was
  // written.
  const PresetStore restarted(folder.path());
  EXPECT_EQ((*restarted.get_cached("Race: Mile?"))["rest_threshold"], 40);
  // The cached lookup wants the exact name. The other two ignore case, and find_by_name ignores
  // outer spaces as well.
  EXPECT_FALSE(restarted.get_cached("alpha"));
  EXPECT_EQ(restarted.find_by_name(" ALPHA "), named("Alpha"));
  EXPECT_EQ(restarted.load_by_name("alpha"), named("Alpha"));
}

TEST_F(PresetStoreTest, AnotherLetterCaseReplacesAPresetButAnotherNameDoesNot) {
  store.put(named("Alpha"));
  store.put(named("Beta"));
  // A change of case replaces the preset, yet moves it to the end of the list, unlike a save under
  // the exact same name. Only one file may remain for it.
  store.put(named("ALPHA"));

  const auto taken = "ValueError: A preset named 'ALPHA' already exists";
  // "Alpha?" is another name that would share the file of ALPHA, and the rename would overwrite a
  // preset other than the one being renamed. Both are refused before anything changes.
  EXPECT_THAT(error_of([&] { store.put(named("Alpha?")); }), StartsWith(taken));
  EXPECT_THAT(error_of([&] { store.rename("Beta", named("alpha")); }), StartsWith(taken));
  EXPECT_THAT(names_in(store), ElementsAre("Beta", "ALPHA"));
  EXPECT_THAT(files(), ElementsAre("ALPHA.json", "Beta.json"));
}

TEST_F(PresetStoreTest, RenamingAndRemovingLeaveNoFileBehind) {
  store.put(named("Fast?"));
  // Both names use Fast.json, so old and new file are the same one here; the next rename does
  // change the file.
  store.rename("Fast?", named("Fast"));
  store.rename("Fast", named("Slow"));
  EXPECT_THAT(files(), ElementsAre("Slow.json"));

  EXPECT_FALSE(store.remove("../Fast"));
  EXPECT_TRUE(store.remove("slow"));
  EXPECT_TRUE(files().empty());
  EXPECT_TRUE(store.list().empty());
}

TEST_F(PresetStoreTest, ARefusedOrFailedSaveChangesNothing) {
  // All but the last are refused for their content. The name of 300 letters passes those checks
  // and fails only when the file is written, so the store must not keep in memory a preset that
  // never reached the disk.
  const std::pair<DynValue, const char*> cases[] = {
      {5, "the preset is not a JSON object"},
      {"[1]"_json, "not a key/value pair"},
      {R"({"scenario_id": "inf"})"_json, "the scenario id is infinite"},
      {R"({"learn_skill_blacklist": [[]]})"_json, "a banned-skill entry is a list or an object"},
      {R"({"tactics": {}})"_json, "tactics is an object, not a list"},
      {named(std::string(300, 'x')), " (os error "}};
  for (const auto& [preset, message] : cases) {
    EXPECT_THAT(error_of([&] { store.put(preset); }), HasSubstr(message));
  }
  EXPECT_TRUE(store.list().empty());
  EXPECT_TRUE(files().empty());
}

TEST_F(PresetStoreTest, ConcurrentUpdatesLoseNoChange) {
  store.put(named("Shared"));
  {
    const auto count_up = [&] {
      for (int i = 0; i < 10; ++i) {
        // Reading, changing and writing must be one step. If both threads could read the same n,
        // one addition would be lost and the total would stay below 2 x 10 = 20. A missing n
        // counts as 0.
        store.update("Shared", [](DynValue& p) { p.set("n", py_int_or_zero(p["n"]) + 1); });
      }
    };
    // The threads join when this block ends, so the check below it sees all their work.
    const std::jthread threads[] = {std::jthread(count_up), std::jthread(count_up)};
  }
  EXPECT_EQ(store.file_load("Shared")["n"], 20);
  EXPECT_FALSE(store.update("Missing", [](DynValue&) {}));
}

TEST_F(PresetStoreTest, FilesMadeByHandAreLoadedAndNeverLost) {
  const CapturedLog log;
  folder.write("Broken.json", "{");
  folder.write("Main - Copy.json", R"({"name": "Main", "copy": true})");
  // This file starts with a byte order mark and holds no name, so the preset is named after the
  // file. It wins over the copy that claims the same name.
  folder.write("Main.json", "\xEF\xBB\xBF{}");
  folder.write("other.json", sealed_data_seal(R"({"name": "Sealed"})"));
  PresetStore loaded(folder.path());

  EXPECT_THAT(loaded.list(), ElementsAre(named("Main"), named("Sealed")));
  EXPECT_TRUE(log.contains("preset Broken.json could not be read"));
  // The sealed preset still lives in other.json, so a preset called Other would overwrite it. Once
  // Sealed is saved, it moves to a file of its own name.
  EXPECT_THAT(error_of([&] { loaded.put(named("Other")); }), HasSubstr("'Sealed' already exists"));
  // Saving over an unreadable file first sets the old one aside under a damaged name, and the copy
  // that was not loaded stays on disk.
  for (const auto* name : {"Broken", "Main", "Sealed"}) loaded.put(named(name));
  EXPECT_THAT(files(), ElementsAre("Broken.json", StartsWith("Broken.json.damaged"),
                                   "Main - Copy.json", "Main.json", "Sealed.json"));
}

TEST_F(PresetStoreTest, ANewcomerGetsTheShippedPresetOnce) {
  const Path shipped = source_folder() / "assets/presets";
  preset_folder_seed(shipped, folder / "presets");
  // Each line opens a new store, so the checks read the folder and not an earlier list. Seeding
  // again must not bring back a preset that was removed.
  EXPECT_TRUE(PresetStore(folder / "presets").remove("Default"));
  preset_folder_seed(shipped, folder / "presets");
  EXPECT_TRUE(PresetStore(folder / "presets").list().empty());
}

}  // namespace
}  // namespace velmor::roster
