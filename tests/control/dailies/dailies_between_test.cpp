#include "control/dailies/dailies_between.h"

#include <chrono>
#include <thread>

#include "activities/support/practice_dailies.h"

namespace velmor::control {
namespace {

class DailiesBetween : public activities::PracticeDailies {
 protected:
  DailiesBetween() {
    // The loop's polls pass at once on the manual clock: give the run's thread its turn.
    clock.on_wait = [](double) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
  }
  ~DailiesBetween() override { clock.on_wait = nullptr; }

  void boundary() {
    dailies_between_careers(
        dailies,
        {.stop_requested = [] { return false; },
         .no_hold = [] { return false; },
         .log = [this](std::string_view line, std::string_view) { lines.emplace_back(line); }},
        "after a finished career");
  }

  career::RunState run_state{career::SessionStatsStore(runtime, clock.now())};
  WorkRegistry work{run_state};
  DailiesControl dailies{work, services()};
  std::vector<std::string> lines;
};

TEST_F(DailiesBetween, TheDueChoresRunOnceAGameDayAndTheLoopWaitsForThem) {
  settings.set("last_dailies_request", DynObject{{"daily_shop", true}});
  boundary();
  EXPECT_FALSE(dailies.dailies_running());
  EXPECT_EQ(deeds(practice::Deed::MissionClaimed), 3);
  EXPECT_EQ(state()["dailies_done_day"]["modes"], DynArray{"daily_shop"});
  EXPECT_THAT(lines, testing::ElementsAre("[DAILIES] after a finished career: daily_shop"));

  boundary();  // The same game day: the shop is done and the rewards claimed.
  EXPECT_EQ(deeds(practice::Deed::MissionClaimed), 3);
  EXPECT_EQ(lines.size(), 1u);
}

TEST_F(DailiesBetween, WithNothingChosenOnlyTheRewardsAreClaimed) {
  boundary();
  EXPECT_EQ(deeds(practice::Deed::MissionClaimed), 3);
  EXPECT_THAT(lines, testing::ElementsAre("[DAILIES] after a finished career: claiming rewards"));
  EXPECT_TRUE(state()["dailies_done_day"].is_null());
}

}  // namespace
}  // namespace velmor::control
