/*
 * Runs the whole build on small databases made from SQL snippets, then compares the files left in
 * the folder with the status and the errors returned. A table that is missing or unreadable costs
 * only the output that depends on it, and the build still counts as a success. It fails as a whole
 * for a Japanese database or when the data folder cannot be created.
 */
#include "data/generate/data_folder_build.h"

#include "data/files/data_files.h"
#include "data/support/master_fixture.h"

namespace velmor::data {
namespace {

using testing::Contains;
using testing::StartsWith;

class DataFolderBuildTest : public testing::Test {
 protected:
  // The base folder stays the same within a test, so a second build meets the files that the first
  // one left.
  DataBuildResult build(const std::string& sql) {
    return data_folder_build(base_.path(), master_of(sql));
  }

  const std::string race_ =
      table_sql("single_mode_program(id, race_instance_id, race_permission, month, half)",
                "(1, 10, 1, 1, 1)");
  TempFolder base_;
  CapturedLog log_;
};

TEST_F(DataFolderBuildTest, WritesIndentedJsonWithCrLf) {
  const DataBuildResult result =
      build(table_sql("succession_rental(name, rate)", "('é' || char(10), 1e16)"));
  EXPECT_TRUE(result.succeeded());
  EXPECT_EQ(base_.read("data/succession_rental.json"),
            "[\r\n  {\r\n    \"name\": \"é\\n\",\r\n    \"rate\": 1e+16\r\n  }\r\n]");
  EXPECT_EQ(result.status["extracted"][0],
            R"({"table": "succession_rental.json", "rows": 1})"_json);
  EXPECT_EQ(result.status["skipped"].items().back(), "cat_181_text");
  // A core file without its source is still listed, marked as skipped with 0 rows, and is named
  // among the errors as well.
  EXPECT_EQ(result.status["core"][0],
            R"({"file": "rank_thresholds.json", "rows": 0, "skipped": true})"_json);
  EXPECT_THAT(result.errors,
              Contains("rank_thresholds skipped: single_mode_rank is missing or empty"));
}

TEST_F(DataFolderBuildTest, ABadOrEmptyTableLeavesItsOldFileAndTheOthersAreWritten) {
  // The old texts are not valid output, so finding them unchanged after the build proves that
  // these files were not written.
  base_.write("data/chara_list.json", "old names");
  base_.write("data/skill_data.json", "old skills");
  base_.write("data/race_map.json", "damaged");
  const DataBuildResult result =
      build(table_sql("card_rarity_data(card_id)", "('x')") + table_sql("item_data(id)", "('y')") +
            table_sql("succession_relation(a)", "(x'00')") +
            table_sql("love_rank(rank, total_point)", "(0, 0)"));
  const std::string reason = "card_rarity_data.card_id: invalid literal for an integer: 'x'";

  EXPECT_TRUE(result.succeeded());
  EXPECT_EQ(result.status["legacy"]["generated"].size(), 10u);
  // The same reason appears in the status entry and, after the file's name, in the error list.
  EXPECT_EQ(result.status["legacy"]["generated"][1]["error"], reason);
  EXPECT_EQ(result.status["core"][2]["synthesizer"], "trainee_profiles");
  EXPECT_THAT(
      result.errors,
      testing::IsSupersetOf<std::string>(
          {"chara_list.json failed: " + reason,
           "item_catalog.json not written: item_data.id: invalid literal for an integer: 'y'",
           "succession_relation.json not written: table succession_relation holds a blob cell"}));
  EXPECT_EQ(base_.read("data/chara_list.json"), "old names");
  EXPECT_EQ(base_.read("data/skill_data.json"), "old skills");
  // The race map is replaced although the database has no races: the result is an empty object and
  // not the old text.
  EXPECT_EQ(base_.read("data/race_map.json"), "{}");
  EXPECT_TRUE(is_file(data_file_path(base_.path(), file::kBondRanks)));
}

TEST_F(DataFolderBuildTest, ThePublicRaceListNeedsItsFolderAndGoesBeforeTheRaceMap) {
  EXPECT_THAT(build(race_).errors, Contains(StartsWith("public race list not written: ")));
  // The first build wrote the race map without the public list. Removing it makes its absence at
  // the end evidence about the second build.
  ASSERT_TRUE(platform::remove_file(base_ / "data/race_map.json"));

  // A folder under the list's own name can be neither written nor read as a file, so the race map
  // that depends on it fails and is not created.
  platform::create_folders(public_data_folder(base_.path()) / file::kPublicRaceList);
  EXPECT_THAT(build(race_).errors,
              Contains(StartsWith("race_map.json failed: voz_race_data.json: ")));
  EXPECT_FALSE(path_exists(base_ / "data/race_map.json"));
}

TEST_F(DataFolderBuildTest, RefusesTheJapaneseEdition) {
  const DataBuildResult result = build(race_ + texts_sql("(47, 1, '直線')"));
  EXPECT_FALSE(result.succeeded());
  EXPECT_THAT(result.status["detail"].text(),
              StartsWith("This master.mdb is from the Japanese version"));
  // The edition is checked before anything is written, so not even the data folder appears.
  EXPECT_FALSE(path_exists(base_ / "data"));
}

TEST_F(DataFolderBuildTest, FailsWhenNoFileCouldBeWritten) {
  // A plain file named data blocks the folder of that name, so there is no place for any output
  // and the build fails as a whole.
  base_.write("data", "a file in the folder's place");
  const DataBuildResult result = build(race_);
  EXPECT_FALSE(result.succeeded());
  EXPECT_THAT(result.status["detail"].text(), StartsWith("could not create the data folder: "));
}

}  // namespace
}  // namespace velmor::data
