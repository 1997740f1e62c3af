// The dailies of a signed-in account over two practice game days: the first run of a day claims,
// a second run that day claims nothing, and the day after the 11:00 ET reset claims again. Both
// programs start again on a clock moved to the next day, so real time never decides on which day
// a run falls.
#include "core/json/json.h"
#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

// Noon US Eastern (summer time) on 2026-03-17 and on the day after.
constexpr double kFirstNoon = 1773763200;
constexpr double kSecondNoon = kFirstNoon + 86400;
constexpr std::string_view kFirstDay = "2026-03-17";
constexpr std::string_view kSecondDay = "2026-03-18";
constexpr size_t kClaimableMissions = 3;

class DailiesClaim : public PracticeTest {
 protected:
  DailiesClaim() : PracticeTest(1, kFirstNoon) {}

  DynValue run_dailies() const {
    const DynValue answer = velmor.post("/api/dailies/run", {{"daily_shop", true}}).json;
    EXPECT_EQ(answer["success"], true) << json_dumps(answer);
    EXPECT_TRUE(eventually([&] { return !status()["running"].truthy(); }, 60));
    return status()["status"];
  }
  DynValue status() const { return velmor.get("/api/dailies/status").json; }
  std::string game_day() const { return game.control("clock")["game_day"].text(); }

  void json_target_set() const {
    const std::string hook = game.says("json_hooks") + "main";
    EXPECT_EQ(velmor
                  .post("/api/settings/webhooks",
                        {{"enabled", true}, {"targets", DynArray{DynObject{{"url", hook}}}}})
                  .status,
              200);
    EXPECT_EQ(velmor
                  .post("/api/settings/webhooks/events",
                        {{"events", DynArray{"dailies_done", "rewards_claimed"}},
                         {"coalesce_window_s", 0}})
                  .status,
              200);
  }
  // The events that the JSON target took, in order.
  std::vector<std::string> events_received() const {
    std::vector<std::string> events;
    const DynValue ledger = game.control("webhook_ledger");
    for (const DynValue& entry : ledger.items()) {
      if (entry["hook"].text().ends_with("/main"))
        events.push_back(entry["payload"]["event"].text());
    }
    return events;
  }
};

TEST_F(DailiesClaim, EachGameDayIsClaimedOnceAndNothingIsPaidFor) {
  ASSERT_TRUE(start_signed_in());
  ASSERT_EQ(game_day(), kFirstDay);
  json_target_set();

  const DynValue first = run_dailies();
  EXPECT_EQ(first["claim"]["total_claimed"], 10) << json_dumps(first);
  EXPECT_EQ(game.deeds("mission_claimed").size(), kClaimableMissions);
  EXPECT_EQ(game.deeds("present_received").size(), 2);

  const DynValue again = run_dailies();
  EXPECT_FALSE(again.as_object()->contains("claim")) << json_dumps(again);
  EXPECT_EQ(game.deeds("mission_claimed").size(), kClaimableMissions);

  // The receiver's ledger starts afresh with the game.
  EXPECT_TRUE(eventually([&] { return events_received().size() >= 3; }, 30));
  std::vector<std::string> events = events_received();
  ASSERT_TRUE(velmor.stop().has_value());
  game.restart(kSecondNoon);
  game.clock_into(velmor);
  ASSERT_TRUE(start_signed_in());
  ASSERT_EQ(game_day(), kSecondDay);
  const DynValue next_day = run_dailies();
  EXPECT_EQ(next_day["claim"]["total_claimed"], 10) << json_dumps(next_day);
  EXPECT_EQ(game.deeds("mission_claimed").size(), 2 * kClaimableMissions);

  // Claiming by hand finds nothing left, and nothing was ever paid with carats.
  EXPECT_EQ(velmor.post("/api/claimables/run").json["total_claimed"], 0);
  EXPECT_TRUE(game.deeds("carats_spent").empty());
  // The practice game refuses one story episode: asked at most once a game day (two days here).
  const DynArray refused = game.deeds("refused");
  EXPECT_LE(refused.size(), 2u) << json_dumps(refused);
  for (const auto& deed : refused) {
    EXPECT_THAT(py_str(deed["note"]), testing::StartsWith("episode_read:")) << json_dumps(refused);
  }
  EXPECT_EQ(velmor.post("/api/dailies/stop").json["success"], true);
  EXPECT_TRUE(eventually([&] { return events_received().size() >= 2; }, 30));
  const std::vector<std::string> later = events_received();
  events.insert(events.end(), later.begin(), later.end());
  EXPECT_THAT(events, testing::ElementsAre("rewards_claimed", "dailies_done", "dailies_done",
                                           "rewards_claimed", "dailies_done"));
}

}  // namespace
}  // namespace velmor::e2e
