#include "accounts/home/card_lists.h"
#include "accounts/home/home_refresh.h"
#include "accounts/home/roster_entry.h"
#include "accounts/support/account_harness.h"
#include "data/sqlite/database.h"
#include "data/support/practice_data.h"

namespace velmor::accounts {
namespace {

using testing::HasSubstr;

struct HomeData : testing::Test, AccountHarness {
  CapturedLog log;
};

TEST_F(HomeData, JoinsTheLoadTheVeteranListTheCareerAndTheEvent) {
  EXPECT_THAT(error_of([&] { home_data_refresh(system, nullptr); }), HasSubstr("Not logged in"));
  open_session();
  data::Database(game.folder / "master.mdb", data::Database::Mode::Create)
      .execute(
          "CREATE TABLE story_event_data (story_event_id, start_date, ending_date);"
          "INSERT INTO story_event_data VALUES (8, 100, 200)");
  game.server.reply("story_event_info", R"({"story_event_id": 8})"_json);
  game.server.reply("load_career", R"({"chara_info": {"card_id": 100101, "turn": 12}})"_json);
  game.server.reply("trained_chara_list", R"({
    "trained_chara_array": [{"trained_chara_id": 5, "is_locked": 1, "speed": 0,
      "trained_chara_memo": "keep", "register_time": 1700000000}],
    "trained_chara_favorite_array": [{"trained_chara_id": 5}]})"_json);

  const DynValue home = home_data_refresh(system, R"({"data": {
    "single_mode_chara_light": {"scenario_id": 2},
    "team_data_array": [{"trained_chara_id": 5}],
    "trained_chara": [7, {"trained_chara_id": 5, "card_id": 100101, "speed": 612,
      "succession_chara_array": [{"position_id": 20, "card_id": 100201, "factor_id_array": [101]},
                                 {"position_id": 13, "card_id": 0}]}]}})"_json);

  ASSERT_EQ(home["parents"].size(), 1);
  const RosterEntry& veteran = home["parents"][0];
  for (const auto mark : {"is_locked", "is_saved", "on_team", "has_memo"})
    EXPECT_EQ(veteran[mark], true) << mark;
  EXPECT_EQ(veteran["stats"]["speed"], 612);
  EXPECT_EQ(veteran["create_date"], 1700000000);
  EXPECT_EQ(veteran["tree"]["p2"]["factors"][0]["name"], "Speed");
  EXPECT_EQ(home["account"]["career"]["turn"], 12);
  EXPECT_EQ(system.dashboard.copy().snapshot.lineage_card_ids["5"], "[100101, 100201]"_json);

  const auto session = game.system->client.lock();
  EXPECT_EQ(session->scenario_id, 2);
  EXPECT_EQ(session->event_record,
            R"({"event_id": 8, "start_date": 100, "ending_date": 200})"_json);
}

TEST_F(HomeData, SurvivesRefusedSideRequestsButNotAMalformedLoad) {
  open_session();
  game.server.refuse("story_event_info", 9001);
  game.server.refuse("trained_chara_list", 102);
  const DynValue home = home_data_refresh(system, R"({"data": []})"_json);
  EXPECT_EQ(home["success"], true);
  EXPECT_TRUE(log.contains("No active story event running"));
  EXPECT_TRUE(log.contains("Failed to fetch trained_chara_list"));

  game.folder.write("master.mdb", "");
  game.server.reply("story_event_info", R"({"story_event_id": 18446744073709551615})"_json);
  game.server.refuse("trained_chara_list", 102);
  home_data_refresh(system, R"({"data": []})"_json);
  EXPECT_TRUE(
      log.contains("Error reading master.mdb: Python int too large to convert to SQLite INTEGER"));

  game.server.reply("story_event_info");
  EXPECT_EQ(error_of([&] { home_data_refresh(system, R"({"data": {"card_list": [5]}})"_json); }),
            "AttributeError: 'int' object has no attribute 'get'");
  EXPECT_EQ(system.dashboard.home_data_snapshot(), home);
}

TEST(SupportLimitBreak, IsFoundUnderAnyOfItsNames) {
  const std::pair<DynValue, std::optional<i64>> cards[] = {
      {R"({"support_card": {"limit_break": "3"}, "limit_break_count": 4})"_json, 3},
      {R"({"limit_break_count": null, "limit_break": "x", "min_limit_break": 2})"_json, 2},
      {R"({"support_card": 5})"_json, std::nullopt}};
  for (const auto& [card, count] : cards) EXPECT_EQ(support_limit_break(card), count);
}

TEST(CardMapCache, NamesACardFromTheMasterDatabaseWithoutRereadingIt) {
  data::PracticeData practice;
  int reads = 0;
  int misses = 0;
  CardMapCache cache([&] { return ++reads, practice.service.master_mdb_path(); }, [&] { ++misses; },
                     practice.clock);
  EXPECT_EQ(cache.card_names_load(CardKind::Trainee, " 100101 "),
            practice.service.current()->chara_list["100101"]);
  EXPECT_TRUE(cache.card_names_load(CardKind::Support, "30001"));
  EXPECT_FALSE(cache.card_names_load(CardKind::Support, "99999"));
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(misses, 1);
}

}  // namespace
}  // namespace velmor::accounts
