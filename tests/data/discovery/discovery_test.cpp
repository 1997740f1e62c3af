/*
 * Checks how the game's database and its install are found on disk. Each test fills a temporary
 * home folder with a Steam folder, a second library and other places, sets the ages of the files
 * and asks which path wins. Databases are ranked by their newest banner and then by file time, a
 * Japanese one is passed over, and a usable choice in the settings goes before the ranking. Later
 * tests cover the version text inside the game's files and the scan for installs.
 */
#include <chrono>

#include "data/discovery/game_install.h"
#include "data/discovery/master_mdb_search.h"
#include "data/support/master_fixture.h"

namespace velmor::data {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

// A Steam folder that lists itself and a second library.
class DiscoveryTest : public testing::Test {
 protected:
  // The Steam folder is listed with a trailing slash, so its path is spelled differently from the
  // root in the context and must still count as the same library.
  DiscoveryTest() {
    home_.write("steam/steamapps/libraryfolders.vdf",
                fmt::format(R"("0" {{ "path" "{}/" }} "1" {{ "path" "{}" }})", steam_.string(),
                            library_.string()));
  }
  // The banner number becomes the start_date that ranks the database, and the skill name decides
  // its edition: Japanese text marks the Japanese one. The path is returned so that a call can be
  // wrapped in age.
  static Path install(const Path& path, int newest_banner, const std::string& skill = "Spurt") {
    return make_database(
        path, table_sql("gacha_data(id, start_date)", fmt::format("(1, {})", newest_banner)) +
                  texts_sql("(47, 1, '" + skill + "')"));
  }
  // A negative number of hours puts the file's time in the future.
  static void age(const Path& path, std::chrono::hours by) {
    last_write_time(path, std::filesystem::file_time_type::clock::now() - by);
  }
  Path resolved() const { return master_mdb_path_resolve(home_.path(), context_); }

  // Members are initialised in the order of declaration, and the paths and the context below are
  // built from this folder, so it has to come first.
  TempFolder home_;
  const Path steam_ = home_ / "steam";
  const Path library_ = home_ / "library";
  const InstallContext context_{.steam_roots = {steam_}, .home = home_.path()};
};

TEST(Vdf, FindsValuesWithoutParsingTheStructure) {
  // The key must match in case, a value without quotes is skipped, escapes are undone, and a text
  // cut off by the end of the input still counts without its dangling backslash.
  EXPECT_THAT(
      vdf_values(R"("path" "D:\\Games" "Path" "no" "path" bare "path"  "a\"b" "path" "cut\)",
                 "path"),
      testing::ElementsAre("D:\\Games", "a\"b", "cut"));
}

TEST_F(DiscoveryTest, ListsEachLibraryOnceAlsoThroughLinks) {
  std::filesystem::create_directory_symlink(steam_, home_ / "link");
  EXPECT_THAT(steam_install_find({.steam_roots = {steam_, home_ / "link"}}),
              testing::ElementsAre(steam_, library_));
}

TEST_F(DiscoveryTest, PicksTheNewestGameDataThenTheNewestFileAndNeverTheJapaneseEdition) {
  const Path per_user = home_ / "AppData/LocalLow/Cygames/Umamusume/master/master.mdb";
  install(master_mdb_under(steam_), 100);
  // Banner 200 beats 100 although its file is five hours older. The per-user copy added later ties
  // at 200 and wins as the newer file.
  age(install(master_mdb_under(library_), 200), 5h);
  install(home_ / "AppData/LocalLow/Cygames/UmamusumePrettyDerby/master/master.mdb", 900, "直線");
  EXPECT_EQ(resolved(), master_mdb_under(library_));
  install(per_user, 200);
  EXPECT_EQ(resolved(), per_user);
}

TEST_F(DiscoveryTest, RememberedProbesFollowEveryChangeOfTheFiles) {
  MasterProbeMemo probes;
  const auto resolved_with_memory = [&] {
    return master_mdb_path_resolve(home_.path(), context_, probes);
  };
  const auto replace = [](const Path& path, int newest_banner, const std::string& skill) {
    // Removing the old file first makes the replacement a new file and not a rewrite in place.
    platform::remove_file(path);
    install(path, newest_banner, skill);
  };
  const Path first = master_mdb_under(steam_);
  const Path second = master_mdb_under(library_);
  age(install(first, 100), 5h);
  age(install(second, 200), 5h);
  EXPECT_EQ(resolved_with_memory(), second);

  replace(first, 300, "Spurt");
  EXPECT_EQ(resolved_with_memory(), first);
  // Changed again within the clock's tick: the same size and the same time of change.
  const auto changed_at = last_write_time(first);
  replace(first, 50, "Spurt");
  // With the old time restored, a memory that compared only path, size and time would still report
  // banner 300. The answer has to move to the second file, as 200 now beats 50.
  last_write_time(first, changed_at);
  EXPECT_EQ(resolved_with_memory(), second);
  age(first, 4h);
  replace(second, 200, "直線");
  age(second, 3h);
  // The second file has the higher banner and the later time, but it is now Japanese, so the first
  // one wins.
  EXPECT_EQ(resolved_with_memory(), first);
}

TEST_F(DiscoveryTest, WithoutAFileNamesThePlaceWhereTheGameIsInstalled) {
  // Only the folder two levels above the database is made, so the resolved path names a file that
  // does not exist. The status asks the user to act but reports no access error.
  platform::create_folders(master_mdb_under(library_).parent_path().parent_path());
  EXPECT_EQ(resolved(), master_mdb_under(library_));
  const DynObject status = master_mdb_status(resolved(), ManualClock());
  EXPECT_EQ(status["requires_user_action"], true);
  EXPECT_TRUE(status["access_error"].is_null());
}

TEST_F(DiscoveryTest, TheUsersChoiceWinsWhileItIsUsable) {
  const Path automatic = install(master_mdb_under(steam_), 100);
  install(home_ / "own.mdb", 1);
  install(home_ / "japanese.mdb", 1, "直線");
  // The chosen file wins with banner 1 against 100. A Japanese file, a missing one, a path with a
  // NUL byte, blanks and no choice fall back to the automatic result. The s suffix keeps the text
  // after the NUL.
  const std::pair<std::optional<std::string>, Path> cases[] = {{"~/own.mdb", home_ / "own.mdb"},
                                                               {"~/japanese.mdb", automatic},
                                                               {"~/gone.mdb", automatic},
                                                               {"~/own.mdb\0x"s, automatic},
                                                               {"  ", automatic},
                                                               {std::nullopt, automatic}};
  home_.write("settings.json", R"({"other": 1})");
  for (const auto& [choice, expected] : cases) {
    settings_master_mdb_path_store(home_.path(), choice);
    EXPECT_EQ(resolved(), expected) << choice.value_or("none");
  }
  // The last row stores no choice, which leaves the section empty and the unrelated member
  // untouched.
  EXPECT_EQ(home_.read("settings.json"), "{\r\n  \"other\": 1,\r\n  \"master_data\": {}\r\n}\r\n");
}

TEST_F(DiscoveryTest, DamagedSettingsAreNotOverwritten) {
  home_.write("settings.json", "{damaged");
  // Storing keeps the other settings, so it has to read them first; when that fails it must throw
  // and leave the file as it was.
  EXPECT_THROW(settings_master_mdb_path_store(home_.path(), "x"), Error);
  EXPECT_EQ(home_.read("settings.json"), "{damaged");
}

TEST_F(DiscoveryTest, TheStatusCountsWholeDays) {
  const Path path = home_.write("master.mdb", "12345");
  age(path, 36h);
  // 36 hours are one and a half days and count as 1. A time in the future gives 0 and not a
  // negative number.
  EXPECT_EQ(master_mdb_status(path, SystemClock())["modified_days_ago"], 1);
  EXPECT_EQ(master_mdb_status(path, SystemClock())["size_bytes"], 5);
  age(path, -100h);
  EXPECT_EQ(master_mdb_status(path, SystemClock())["modified_days_ago"], 0);
}

TEST(VersionText, MustFillItsStatedLength) {
  // Four bytes, lowest first, give the length of the version after them: 6 for 1.20.5, so the z is
  // outside. The literals are split because an octal escape would otherwise swallow the digit that
  // follows it.
  EXPECT_EQ(version_text_scan("x\6\0\0\0"
                              "1.20.5z"s),
            "1.20.5");
  // Length 9 takes in letters after the version, and length 5 stops inside 1.2.34. The last one
  // ends before its length field is complete.
  for (const std::string& bytes : {"\x9\0\0\0"
                                   "1.20.5abc"s,
                                   "\x8\0\0\0"
                                   "2022.3.1"s,
                                   "\5\0\0\0"
                                   "1.2.34"s,
                                   "\5\0\0"s}) {
    EXPECT_EQ(version_text_scan(bytes), std::nullopt);
  }
}

TEST_F(DiscoveryTest, FindsTheInstallThatWasUpdatedLast) {
  const auto game = [&](const Path& folder, const std::string& version) {
    // The version after the category text counts, not the 9.9.9 before it. The length byte is
    // fixed at 5, so the versions passed in must have five characters.
    return home_.write(folder / "UmamusumePrettyDerby_Data/globalgamemanagers",
                       "\5\0\0\0"
                       "9.9.9 public.app-category.games\5\0\0\0"s +
                           version);
  };
  const Path old_folder = steam_ / "steamapps/common/UmamusumePrettyDerby";
  age(game(old_folder, "1.0.0"), 5h);
  game(library_ / "steamapps/common/Renamed", "1.2.3");
  // The manifest names the folder, so an install is found under a name other than the game's own.
  home_.write(library_ / "steamapps/appmanifest_3224770.acf", R"("installdir" "Renamed")");

  InstallVersionCache cache;
  EXPECT_EQ(steam_library_scan(std::nullopt, context_, cache)->version, "1.2.3");
  EXPECT_EQ(steam_library_scan(old_folder.string(), context_, cache)->version, "1.0.0");
  EXPECT_FALSE(steam_library_scan(" OFF ", context_, cache));
  game(old_folder, "1.3.0");
  // The cache has already seen this folder, and the new version is just as long as the old one, so
  // the changed file must still be read again.
  EXPECT_EQ(steam_library_scan(old_folder.string(), context_, cache)->version, "1.3.0");
}

}  // namespace
}  // namespace velmor::data
