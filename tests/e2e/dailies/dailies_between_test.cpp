// The dailies between careers through the real programs: after the first career of a loop the due
// chores run, and then the next career starts.
#include "core/json/json.h"
#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

// Noon US Eastern (summer time) on 2026-03-17: past every hold after the 11:00 reset.
constexpr double kNoon = 1773763200;

class DailiesBetween : public PracticeTest {
 protected:
  DailiesBetween() : PracticeTest(1, kNoon) {}
};

TEST_F(DailiesBetween, TheDueChoresRunAfterAFinishedCareerAndTheNextCareerStarts) {
  ASSERT_TRUE(start_signed_in());
  // The choices of a dashboard run are what a boundary replays.
  ASSERT_EQ(velmor.post("/api/ui2/dailies", {{"between_careers", true}}).json["success"], true);
  ASSERT_EQ(velmor.post("/api/ui2/dailies", {{"daily_races", true}, {"daily_shop", true}})
                .json["success"],
            true);
  game.control("account", DynObject{{"items", DynObject{{"60", 10}}}});

  const DynValue answer =
      velmor.post("/api/career/run", run_request({{"dev_mode", true}, {"dev_run_limit", 2}})).json;
  ASSERT_EQ(answer["success"], true) << json_dumps(answer);
  ASSERT_TRUE(run_ends());

  const DynArray finished = game.deeds("career_finished");
  const DynArray started = game.deeds("career_started");
  ASSERT_EQ(started.size(), 2u);
  ASSERT_EQ(finished.size(), 2u);
  const DynArray races = game.deeds("daily_race_run");
  const DynArray claimed = game.deeds("mission_claimed");
  ASSERT_EQ(races.size(), 3u);
  ASSERT_FALSE(claimed.empty());
  // Between the first career's end and the second's start.
  const double first_end = py_float(finished[0]["at"]);
  const double second_start = py_float(started[1]["at"]);
  for (const DynValue& deed : {races.front(), races.back(), claimed.front()}) {
    EXPECT_GE(py_float(deed["at"]), first_end) << json_dumps(deed);
    EXPECT_LE(py_float(deed["at"]), second_start) << json_dumps(deed);
  }
  EXPECT_FALSE(game.deeds("goods_exchanged").empty());
  EXPECT_THAT(velmor.output(),
              testing::HasSubstr("Dailies between careers: running Reward collection, Daily "
                                 "Races, Daily Shop."));
  EXPECT_THAT(velmor.output(), testing::HasSubstr("Dailies between careers: done."));
  EXPECT_TRUE(game.deeds("carats_spent").empty());
}

}  // namespace
}  // namespace velmor::e2e
