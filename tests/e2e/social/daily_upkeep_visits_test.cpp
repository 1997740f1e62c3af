// An account whose social settings keep an item requested from its club and choose its Team Trials
// team, visited again and again by the real program over more than a game day: one request open at
// a time, the next only after the last one ended and a drawn wait, and the team set once a game
// day.
#include <chrono>
#include <set>
#include <thread>

#include "core/files/files.h"
#include "core/json/json.h"
#include "core/time/date_time.h"
#include "core/value/value.h"
#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

constexpr i64 kOwnId = 410000000001;
constexpr i64 kOpenClub = 7001;
constexpr int kRequestedItem = 80;
// The game keeps an item request open this long, and the next one waits at least this much more.
constexpr double kRequestOpen = 8 * 3600;
constexpr double kLeastWait = 900;
// More visits than a game day of the sped-up clock takes, three seconds apart.
constexpr int kMostVisits = 40;

class DailyUpkeepVisits : public PracticeTest {
 protected:
  // The account's social settings, as the dashboard's social page saves them.
  void social_settings(const DynValue& social) const {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(velmor.folder())) {
      if (entry.path().filename() != "game_accounts.json") continue;
      DynValue document = read_json_file(entry.path()).value_or(DynObject{});
      for (DynValue& account : *document.slot("accounts").as_array()) {
        if (py_str(account["viewer_id"]) == std::to_string(kOwnId)) account.set("social", social);
      }
      write_file_atomic(entry.path(), json_dumps(document));
      return;
    }
    ADD_FAILURE() << "no saved accounts";
  }
  std::string own_slug() const {
    const DynValue listing = velmor.get("/api/accounts").json;
    for (const DynValue& account : listing["accounts"].items()) {
      if (py_str(account["viewer_id"]) == std::to_string(kOwnId)) return account["slug"].text();
    }
    return "";
  }
  void visit(std::string_view slug) const {
    ASSERT_EQ(velmor.post("/api/accounts/visit", {{"slug", slug}}).json["success"], true);
    EXPECT_TRUE(eventually(
        [&] { return !velmor.get("/api/accounts/status").json["op"]["running"].truthy(); }, 60));
  }
};

TEST_F(DailyUpkeepVisits, OneRequestAtATimeAndOneTeamAGameDay) {
  ASSERT_TRUE(start_signed_in());
  game.control("account", DynObject{{"viewer_id", kOwnId}, {"club_id", kOpenClub}});
  const std::string slug = own_slug();
  ASSERT_FALSE(slug.empty());
  social_settings(DynObject{{"request_item", kRequestedItem}, {"team_auto", true}});
  ASSERT_EQ(own_slug(), slug) << json_dumps(velmor.get("/api/accounts").json);

  // Three seconds are nearly two hours of the sped-up clock. Real time decides how far the clock
  // gets in a visit, so the series goes on until the game's clock shows a later game day before a
  // visit begins: it then spans more than a game day.
  const auto game_day = [&] { return game.control("clock")["game_day"].text(); };
  const std::string first_day = game_day();
  bool later_day = false;
  for (int round = 0; round < kMostVisits && !later_day; ++round) {
    later_day = game_day() != first_day;
    visit(slug);
    if (!later_day) std::this_thread::sleep_for(std::chrono::seconds(3));
  }
  ASSERT_TRUE(later_day) << "the game's clock never reached the next game day";

  const DynArray requests = game.deeds("item_requested");
  ASSERT_GE(requests.size(), 2u) << json_dumps(requests);
  for (size_t index = 1; index < requests.size(); ++index) {
    const double gap = py_float(requests[index]["at"]) - py_float(requests[index - 1]["at"]);
    EXPECT_GE(gap, kRequestOpen + kLeastWait) << json_dumps(requests);
  }
  std::set<std::string> team_days;
  const DynArray teams = game.deeds("team_changed");
  ASSERT_FALSE(teams.empty());
  for (const DynValue& team : teams) {
    EXPECT_TRUE(team_days.insert(game_day_of(py_float(team["at"]))).second)
        << "a second team change on one game day: " << json_dumps(teams);
  }
  EXPECT_GE(team_days.size(), 2u) << json_dumps(teams);
  EXPECT_TRUE(game.deeds("refused").empty()) << json_dumps(game.deeds("refused"));
}

}  // namespace
}  // namespace velmor::e2e
