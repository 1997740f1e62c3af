// The daily club and team upkeep through the real programs, over two practice game days with both
// programs started again in between: an account visit of an account with the upkeep switched on
// gives to its club's item requests within the game's limits, asks for its own item and sets its
// best Team Trials team, and a second visit on the same game day does none of it again.
#include "core/files/files.h"
#include "core/json/json.h"
#include "core/value/value.h"
#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

constexpr i64 kOwnId = 410000000001;
constexpr i64 kMembers[] = {410000000002, 410000000003, 410000000004, 410000000005};
constexpr i64 kOpenClub = 7001;
constexpr int kSpeedNotes = 1;
constexpr int kStaminaNotes = 4;
// Noon US Eastern (summer time) on 2026-03-17 and on the day after.
constexpr double kFirstNoon = 1773763200;
constexpr double kSecondNoon = kFirstNoon + 86400;

class DailyUpkeep : public PracticeTest {
 protected:
  DailyUpkeep() : PracticeTest(1, kFirstNoon) {}

  void members_ask() const {
    for (const i64 member : kMembers) {
      game.control(
          "account",
          DynObject{{"viewer_id", member}, {"club_id", kOpenClub}, {"item_request", kSpeedNotes}});
    }
  }
  // Switches the upkeep on in the saved account's social settings.
  void upkeep_switch_on() const {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(velmor.folder())) {
      if (entry.path().filename() != "game_accounts.json") continue;
      DynValue doc = read_json_file(entry.path()).value_or(DynObject{});
      for (DynValue& account : *doc.slot("accounts").as_array()) {
        account.set(
            "social",
            DynObject{{"auto_donate", true}, {"request_item", kStaminaNotes}, {"team_auto", true}});
      }
      write_file_atomic(entry.path(), json_dumps(doc));
    }
  }
  void visit() const {
    const DynValue accounts = velmor.get("/api/accounts").json;
    const std::string slug = accounts["accounts"][0]["slug"].text();
    ASSERT_EQ(velmor.post("/api/accounts/visit", {{"slug", slug}}).json["success"], true);
    ASSERT_TRUE(eventually(
        [&] { return !velmor.get("/api/accounts/status").json["op"]["running"].truthy(); }, 90));
  }
  size_t own_deeds(std::string_view deed) const {
    size_t count = 0;
    for (const DynValue& entry : game.deeds(deed)) count += entry["viewer_id"] == kOwnId;
    return count;
  }
};

TEST_F(DailyUpkeep, AVisitGivesAsksAndSetsTheTeamOnceAGameDay) {
  ASSERT_TRUE(start_signed_in());
  game.control("account", DynObject{{"viewer_id", kOwnId},
                                    {"club_id", kOpenClub},
                                    {"items", DynObject{{std::to_string(kSpeedNotes), 20}}}});
  members_ask();
  upkeep_switch_on();

  visit();
  EXPECT_EQ(own_deeds("item_donated"), 4u);
  EXPECT_EQ(own_deeds("item_requested"), 1u);
  EXPECT_EQ(own_deeds("team_changed"), 1u);
  const DynValue state = velmor.account_state();
  std::string messages;
  for (const DynValue& entry : state["social_log"].items())
    messages += entry["message"].text() + "\n";
  EXPECT_NE(messages.find("donated to 4 request(s) (4/10 today)"), std::string::npos) << messages;
  EXPECT_NE(messages.find("requested item 4 (automatic)"), std::string::npos) << messages;
  EXPECT_EQ(state["team"]["day"], "2026-03-17") << json_dumps(state["team"]);

  visit();
  EXPECT_EQ(own_deeds("item_donated"), 4u);
  EXPECT_EQ(own_deeds("item_requested"), 1u);
  EXPECT_EQ(own_deeds("team_changed"), 1u);

  // The next game day: the members ask again, the account's own request has long ended.
  ASSERT_TRUE(velmor.stop().has_value());
  game.restart(kSecondNoon);
  game.clock_into(velmor);
  ASSERT_TRUE(start_signed_in());
  members_ask();
  visit();
  visit();
  EXPECT_EQ(own_deeds("item_donated"), 8u);
  EXPECT_EQ(own_deeds("item_requested"), 2u);
  EXPECT_LE(own_deeds("team_changed"), 2u);
  EXPECT_EQ(velmor.account_state()["team"]["day"], "2026-03-18");
  EXPECT_TRUE(game.deeds("refused").empty()) << json_dumps(game.deeds("refused"));
}

}  // namespace
}  // namespace velmor::e2e
