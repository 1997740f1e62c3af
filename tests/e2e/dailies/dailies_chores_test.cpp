// The chores of a dailies run through the real programs: the day's free pulls, Team Trials until
// the RP is spent and the Daily Shop, once a game day, with nothing paid in carats.
#include "core/json/json.h"
#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

// Noon US Eastern (summer time) on 2026-03-17 and on the day after: both programs start again on
// the second, so real time never decides on which day a run falls.
constexpr double kFirstNoon = 1773763200;
constexpr double kSecondNoon = kFirstNoon + 86400;
constexpr std::string_view kFirstDay = "2026-03-17";
constexpr std::string_view kSecondDay = "2026-03-18";

class DailiesChores : public PracticeTest {
 protected:
  DailiesChores() : PracticeTest(1, kFirstNoon) {}

  DynValue run_dailies() const {
    const DynValue answer =
        velmor.post("/api/dailies/run", {{"team_trials", true}, {"daily_shop", true}}).json;
    EXPECT_EQ(answer["success"], true) << json_dumps(answer);
    EXPECT_TRUE(eventually(
        [&] { return !velmor.get("/api/dailies/status").json["running"].truthy(); }, 120));
    return velmor.get("/api/dailies/status").json["status"];
  }
  std::string game_day() const { return game.control("clock")["game_day"].text(); }
  size_t count(std::string_view deed) const { return game.deeds(deed).size(); }
};

TEST_F(DailiesChores, EachChoreIsDoneOnceAGameDay) {
  ASSERT_TRUE(start_signed_in());
  ASSERT_EQ(game_day(), kFirstDay);
  game.control("account", DynObject{{"items", DynObject{{"60", 10}}}});

  run_dailies();
  EXPECT_EQ(count("free_pull_drawn"), 3u);
  EXPECT_EQ(count("battle_run"), 5u);
  const size_t bought = count("goods_exchanged");
  EXPECT_GE(bought, 2u);

  run_dailies();
  EXPECT_EQ(count("free_pull_drawn"), 3u);
  EXPECT_EQ(count("battle_run"), 5u);

  ASSERT_TRUE(velmor.stop().has_value());
  game.restart(kSecondNoon);
  game.clock_into(velmor);
  ASSERT_TRUE(start_signed_in());
  ASSERT_EQ(game_day(), kSecondDay);
  run_dailies();
  EXPECT_EQ(count("free_pull_drawn"), 6u);
  EXPECT_GT(count("goods_exchanged"), bought);
  EXPECT_TRUE(game.deeds("carats_spent").empty());
  // The practice game refuses one story episode: asked at most once a game day (two days here).
  const DynArray refused = game.deeds("refused");
  EXPECT_LE(refused.size(), 2u) << json_dumps(refused);
  for (const auto& deed : refused) {
    EXPECT_THAT(py_str(deed["note"]), testing::StartsWith("episode_read:")) << json_dumps(refused);
  }
}

}  // namespace
}  // namespace velmor::e2e
