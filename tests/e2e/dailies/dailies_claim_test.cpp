// The dailies of a signed-in account over two practice game days: the first run of a day claims,
// a second run that day claims nothing, and the day after the 11:00 ET reset claims again.
#include "core/json/json.h"
#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

// 08:00 US Eastern (summer time) on 2026-03-17, three hours before the reset.
constexpr double kMorning = 1773748800;
constexpr std::string_view kFirstDay = "2026-03-16";
constexpr size_t kClaimableMissions = 3;

class DailiesClaim : public PracticeTest {
 protected:
  DailiesClaim() : PracticeTest(1, kMorning) {}

  DynValue run_dailies() const {
    const DynValue answer = velmor.post("/api/dailies/run", {{"daily_shop", true}}).json;
    EXPECT_EQ(answer["success"], true) << json_dumps(answer);
    EXPECT_TRUE(eventually([&] { return !status()["running"].truthy(); }, 60));
    return status()["status"];
  }
  DynValue status() const { return velmor.get("/api/dailies/status").json; }
  std::string game_day() const { return game.control("clock")["game_day"].text(); }
};

TEST_F(DailiesClaim, EachGameDayIsClaimedOnceAndNothingIsPaidFor) {
  ASSERT_TRUE(start_signed_in());
  ASSERT_EQ(game_day(), kFirstDay);

  const DynValue first = run_dailies();
  EXPECT_EQ(first["claim"]["total_claimed"], 10) << json_dumps(first);
  EXPECT_EQ(game.deeds("mission_claimed").size(), kClaimableMissions);
  EXPECT_EQ(game.deeds("present_received").size(), 2);

  const DynValue again = run_dailies();
  EXPECT_FALSE(again.as_object()->contains("claim")) << json_dumps(again);
  EXPECT_EQ(game.deeds("mission_claimed").size(), kClaimableMissions);

  ASSERT_TRUE(eventually([&] { return game_day() != kFirstDay; }, 60));
  const DynValue next_day = run_dailies();
  EXPECT_EQ(next_day["claim"]["total_claimed"], 10) << json_dumps(next_day);
  EXPECT_EQ(game.deeds("mission_claimed").size(), 2 * kClaimableMissions);

  // Claiming by hand finds nothing left, and nothing was ever paid with carats.
  EXPECT_EQ(velmor.post("/api/claimables/run").json["total_claimed"], 0);
  EXPECT_TRUE(game.deeds("carats_spent").empty());
  EXPECT_TRUE(game.deeds("refused").empty()) << json_dumps(game.deeds("refused"));
  EXPECT_EQ(velmor.post("/api/dailies/stop").json["success"], true);
}

}  // namespace
}  // namespace velmor::e2e
