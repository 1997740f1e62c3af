// The dailies killed at the moment that matters, the game having taken a step whose answer never
// reached the program: the next run finishes what was open, and takes nothing twice.
#include "core/json/json.h"
#include "e2e/support/practice_setup.h"

namespace velmor::e2e {

namespace {

// Noon US Eastern (summer time) on 2026-03-17.
constexpr double kNoon = 1773763200;
// Slow enough that no RP comes back while a run, its kill and the next run go by: one RP takes
// two hours of the game's clock, 72 s here.
constexpr int kRate = 100;
// In seconds of real time: the game holds its answer back far longer than the kill takes.
constexpr double kHeldAnswer = 60;
// The item that pays for one race of a multi race.
constexpr int kRacePass = 96;

class DailiesKilled : public PracticeTest {
 protected:
  DailiesKilled() : PracticeTest(1, kNoon, kRate) {}

  void press_run(const DynObject& chores) const {
    const DynValue answer = velmor.post("/api/dailies/run", chores).json;
    ASSERT_EQ(answer["success"], true) << json_dumps(answer);
  }
  bool idle() const { return !velmor.get("/api/dailies/status").json["running"].truthy(); }
  size_t count(std::string_view deed) const { return game.deeds(deed).size(); }

  // The game answers the `skip`+1th request of `endpoint` only after a long while, having done
  // its work; the program is killed while it waits, and starts again.
  void killed_while_the_game_holds(std::string_view endpoint, int skip, std::string_view deed,
                                   size_t done, const DynObject& chores) {
    game.plan_faults(DynArray{DynObject{{"kind", "delay"},
                                        {"endpoint", endpoint},
                                        {"seconds", kHeldAnswer * kRate},
                                        {"skip", skip},
                                        {"times", 1}}});
    ASSERT_NO_FATAL_FAILURE(press_run(chores));
    ASSERT_TRUE(eventually([&] { return count(deed) >= done; }));
    velmor.process().kill();
    velmor.stop(20);
    game.plan_faults(DynArray{});
    ASSERT_TRUE(velmor.start());
    ASSERT_TRUE(eventually([&] { return velmor.get("/api/session").json["success"].truthy(); }));
    ASSERT_NO_FATAL_FAILURE(press_run(chores));
    ASSERT_TRUE(eventually([&] { return idle(); }, 120));
  }

  void expect_nothing_refused() const {
    for (const DynValue& deed : game.deeds("refused")) {
      EXPECT_THAT(py_str(deed["note"]), testing::StartsWith("episode_read:")) << json_dumps(deed);
    }
  }
};

TEST_F(DailiesKilled, BetweenTwoBattlesTheNextRunSpendsTheRestOfTheBar) {
  ASSERT_TRUE(start_signed_in());
  // The third battle is over in the game when the program goes.
  ASSERT_NO_FATAL_FAILURE(
      killed_while_the_game_holds("team_trials_end", 2, "battle_run", 3, {{"team_trials", true}}));
  EXPECT_EQ(count("battle_run"), 5u) << "the bar begun before the kill is spent in that sitting";
  expect_nothing_refused();
}

TEST_F(DailiesKilled, AfterADailyRaceEntryTheNextRunFinishesItAndTakesNoTicketMore) {
  ASSERT_TRUE(start_signed_in());
  // The second entry has taken its ticket in the game when the program goes.
  ASSERT_NO_FATAL_FAILURE(killed_while_the_game_holds("daily_race_entry", 1, "daily_race_entered",
                                                      2, {{"daily_races", true}}));
  EXPECT_EQ(count("daily_race_run"), 3u);
  EXPECT_EQ(count("daily_race_entered"), 3u);
  expect_nothing_refused();
}

TEST_F(DailiesKilled, AfterAMultiRaceTheNextRunCountsItsRacesAndEntersNoMore) {
  ASSERT_TRUE(start_signed_in());
  // A race left started clears the first tier when the run finishes it, so that the run's races
  // go out as one multi race, paid with three passes.
  game.control("account", DynObject{{"race_held", "started"},
                                    {"items", DynObject{{std::to_string(kRacePass), 3}}}});
  ASSERT_NO_FATAL_FAILURE(killed_while_the_game_holds("daily_race_multi", 0, "daily_race_entered",
                                                      3, {{"daily_races", true}}));
  EXPECT_EQ(count("daily_race_entered"), 3u);
  EXPECT_EQ(count("daily_race_run"), 4u) << "the race left started and the three of the multi";
  expect_nothing_refused();
}

}  // namespace
}  // namespace velmor::e2e
