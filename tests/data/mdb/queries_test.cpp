/*
 * Runs the queries that read the master database directly and checks their results and their
 * behaviour on damaged or absent data. The fixture turns SQL text into real database files, and
 * each query opens one by path or through a Database. Several tests then pass the rows that were
 * read to a selection function together with a time, which picks what is running at that moment.
 * Times are small plain numbers, so the cases sit exactly on the start and end of a period.
 */
#include "data/queries/campaign_effects.h"
#include "data/queries/master_probes.h"
#include "data/queries/scenario_release.h"
#include "data/queries/skill_conditions.h"
#include "data/queries/story_events.h"
#include "data/support/master_fixture.h"

namespace velmor::data {
namespace {

using testing::ElementsAre;
using testing::Field;

// Gives each test its own folder and numbers the files in it, so one test can build several
// databases without one replacing another.
class QueriesTest : public testing::Test {
 protected:
  Path database(const std::string& sql) {
    return make_database(folder_ / std::to_string(++count_), sql);
  }

  TempFolder folder_;
  int count_ = 0;
};

TEST_F(QueriesTest, TheWrapperBindsValuesAndNamesFailures) {
  const Database db(database("CREATE TABLE t(a UNIQUE)"), Database::Mode::ReadWrite);
  // Values are bound, not pasted into the SQL, so the quote and dashes arrive as plain text.
  // SQLite has no boolean or list, hence true returns as 1 and the list as its JSON text. 1e999
  // overflows to infinity, which JSON cannot hold, and becomes null.
  const SqlRows result = py_sqlite_rows(db, "SELECT ? AS flag, ?, ?, ?, 1e999",
                                        R"([true, 1.5, "x'--", [1]])"_json.items());
  EXPECT_EQ(result.columns[0], "flag");
  EXPECT_EQ(DynValue(result.rows[0]), R"([1, 1.5, "x'--", "[1]", null])"_json);

  const auto failure = [&](std::string_view sql) {
    return error_of([&] { py_sqlite_rows(db, sql); });
  };
  EXPECT_THAT(failure("INSERT INTO t VALUES (1), (1)"), testing::StartsWith("IntegrityError: "));
  EXPECT_THAT(failure("SELECT ?"), testing::StartsWith("OperationalError: "));
  EXPECT_EQ(failure("SELECT x'00'"), "TypeError: Object of type bytes is not JSON serializable");
  EXPECT_EQ(failure("SELECT CAST(x'ff' AS TEXT) AS c"),
            "OperationalError: Could not decode to UTF-8 column 'c' with text '\uFFFD'");
  // Opening succeeds even though the content is no database. The error appears with the first
  // query, which is why only the query is wrapped.
  const Database junk(folder_.write("junk", std::string(200, 'x')), Database::Mode::ReadOnly);
  EXPECT_EQ(error_of([&] { py_sqlite_rows(junk, "SELECT * FROM t"); }),
            "DatabaseError: file is not a database");
}

TEST_F(QueriesTest, JapaneseTakesAStrictMajorityOfSkillNames) {
  // One of the two skill names counts as Japanese, since full-width Latin letters do not, and
  // exactly half is not enough. The hiragana text is in category 6, not among the skill names in
  // 47. Adding カ makes it two of three.
  const std::string tie = "(47, 1, 'Corner 直'), (47, 2, 'Ｗｉｄｅ １'), (6, 1, 'あ')";
  EXPECT_FALSE(master_mdb_is_japanese(database(texts_sql(tie))));
  EXPECT_TRUE(master_mdb_is_japanese(database(texts_sql(tie + ", (47, 3, 'カ')"))));
}

TEST_F(QueriesTest, ProbesSurviveMissingTablesAndNeverCreateAFile) {
  // The newest date, 90, and the highest id, 8, come from different rows, so each is a maximum of
  // its own.
  EXPECT_EQ(
      master_version_probe(database(table_sql("gacha_data(id, start_date)", "(3, 90), (8, 50)") +
                                    table_sql("card_data(id)", "(100101)"))),
      (MasterVersionKey{90, 8, 100101, 2}));
  EXPECT_EQ(master_version_probe(folder_ / "missing"), MasterVersionKey{});
  EXPECT_FALSE(master_mdb_is_japanese(folder_ / "missing"));
  // SQLite can create a file on opening, so this confirms that the probes above left the folder as
  // it was.
  EXPECT_FALSE(path_exists(folder_ / "missing"));
}

TEST_F(QueriesTest, GrandMastersIsRefusedOnlyWhenTheDataSaysItHasNotOpened) {
  const auto refused = [&](const std::string& rows, i64 scenario_id = 5) {
    const Path path = database(table_sql("single_mode_scenario(id, start_date)", rows));
    return gm_available_check(path, scenario_id, 100).has_value();
  };
  // The time is 100. A start of 101 is still ahead and a table without scenario 5 refuses as well,
  // while a start of exactly 100 counts as open. A null start, another scenario or an absent file
  // does not lead to a refusal.
  EXPECT_TRUE(refused("(5, 101)"));
  EXPECT_TRUE(refused("(4, 0)"));
  EXPECT_FALSE(refused("(5, 100)"));
  EXPECT_FALSE(refused("(5, null)"));
  EXPECT_FALSE(refused("(4, 101)", 4));
  EXPECT_EQ(gm_available_check(folder_ / "missing", 5, 100), std::nullopt);
}

TEST_F(QueriesTest, SkillsOfOneNameJoinTheirConditions) {
  const Path path = database(
      texts_sql(
          "(47, 1, 'Spurt'), (47, 2, 'Spurt'), (47, 3, 'Calm'), (47, 4, ''), (47, 5, 'Text')") +
      table_sql("skill_data(id, precondition_1, condition_1)",
                "(1, 'running_style == 3', 'ground_type==3'), (2.0, NULL, "
                "'running_style==2&distance_type==4'),"
                "(3, '', 'running_style>=1'), (4, '', 'ground_type==1'), ('5', '', '')"));
  // Skills 1 and 2 share a name, so their styles are merged and listed by style number, 2 before
  // 3. The id stored as 2.0 still matches. For Calm, >= is not an equality and names no style, yet
  // the skill keeps its entry. The skill with an empty name is left out.
  EXPECT_EQ(DynValue(skill_condition_read(Database(path, Database::Mode::ReadOnly))), R"({
    "Spurt": {"surface": [], "distance": ["Long"], "style": ["Pace Chaser", "Late Surger"]},
    "Calm": {"surface": [], "distance": [], "style": []}})"_json);
}

TEST_F(QueriesTest, AnUnreadableStoryTableEmptiesOnlyItsOwnMember) {
  const StoryEventData data = story_events_read(database(
      table_sql("gacha_free_campaign(id, gacha_id, target_draw_type, start_date, end_date)",
                "(1, 7, 1, 0, 500), (2, 7, 1, 0, 400), (3, 7, 1, 401, 450)") +
      table_sql("gacha_available(gacha_id, card_id, is_pickup, recommend_order)",
                "(7, 100, 1, 2), (7, 101, 1, 1), (7, 5, 0, 0)") +
      texts_sql("(23, 1, 'Clock'), (23, 2, NULL), (6, 1001, 'Dawn')")));
  // The NULL text of item 2 spoils the whole item list, so even 'Clock' is gone, while character
  // names from the same table survive.
  EXPECT_FALSE(data.complete);
  EXPECT_TRUE(data.item_names.empty());
  EXPECT_EQ(data.chara_names.at(1001), "Dawn");
  // Pickup cards follow recommend_order, and card 5 is not a pickup.
  EXPECT_THAT(data.pickup_cards.at(7), ElementsAre(101, 100));
  // Campaign 2 ends at 400 and still runs at that moment, whereas campaign 3 starts at 401. The
  // one that ends sooner comes first.
  EXPECT_THAT(running_free_campaigns(data.free_campaigns, 400),
              ElementsAre(Field(&FreeCampaignRow::id, 2), Field(&FreeCampaignRow::id, 1)));
}

TEST(Roulettes, TheOneThatEndsSoonestIsRunning) {
  // Roulettes 9 and 12 both end at 400, and the lower id wins the tie. Roulette 1 has a lower id
  // still but ends later. The sheets of 9 are stored in reverse to show that they get sorted.
  const RouletteRow rows[] = {{.roulette_id = 12, .sheet_num = 1, .end_date = 400},
                              {.roulette_id = 9, .sheet_num = 2, .end_date = 400},
                              {.roulette_id = 9, .sheet_num = 1, .end_date = 400},
                              {.roulette_id = 1, .sheet_num = 7, .end_date = 500}};
  EXPECT_THAT(master_rows_group(rows, 400),
              ElementsAre(Field(&RouletteRow::sheet_num, 1), Field(&RouletteRow::sheet_num, 2)));
  EXPECT_THAT(master_rows_group(rows, 501), testing::IsEmpty());
}

TEST_F(QueriesTest, TheCheapestRunningCampaignApplies) {
  const auto campaigns = [&](const std::string& rows) {
    return campaign_effects_read(
        database(table_sql("campaign_data(campaign_id, target_id, effect_value_1, start_time, "
                           "end_time, target_type, effect_type_1)",
                           rows)));
  };
  // Campaign 3 would be cheaper but has another target type, and campaign 4 has the value 0.
  // Target 0 applies to any target.
  const auto rows = campaigns(
      "(1, 0, 20, 0, 100, 1, 4), (2, 4, 15, 0, 100, 1, 4), (3, 0, 5, 0, 100, 2, 4), (4, 0, 0, 0, "
      "100, 1, 4)");
  // Target 4 can use the general 20 or its own 15, and the lower value wins. Target 1 is left with
  // the general one.
  EXPECT_EQ(best_campaign_effect(*rows, 4, 100)->campaign_id, 2);
  EXPECT_EQ(best_campaign_effect(*rows, 1, 100)->campaign_id, 1);
  EXPECT_FALSE(best_campaign_effect(*rows, 1, 101));
  // A single NULL target makes the whole read return nothing instead of skipping that row.
  EXPECT_FALSE(campaigns("(1, 0, 20, 0, 100, 1, 4), (2, NULL, 15, 0, 100, 1, 4)"));
}

}  // namespace
}  // namespace velmor::data
