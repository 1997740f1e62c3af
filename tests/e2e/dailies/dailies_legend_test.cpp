// The Legend Races of a dailies run through the real programs: the event's race on its tickets and
// one permanent boss, once a game day.
#include "core/json/json.h"
#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

// Noon US Eastern (summer time) on 2026-03-17, a game day that has just begun: its three runs fit
// in it whatever real time they take on a loaded machine.
constexpr double kNoon = 1773763200;

class DailiesLegend : public PracticeTest {
 protected:
  DailiesLegend() : PracticeTest(1, kNoon) {}

  DynValue run_dailies() const {
    const DynValue answer = velmor.post("/api/dailies/run", {{"legend_races", true}}).json;
    EXPECT_EQ(answer["success"], true) << json_dumps(answer);
    EXPECT_TRUE(eventually(
        [&] { return !velmor.get("/api/dailies/status").json["running"].truthy(); }, 120));
    return velmor.get("/api/dailies/status").json["status"];
  }
  size_t count(std::string_view deed) const { return game.deeds(deed).size(); }
};

TEST_F(DailiesLegend, EachLegendRaceToItsAllowanceOnceAGameDay) {
  ASSERT_TRUE(start_signed_in());
  run_dailies();
  EXPECT_EQ(count("legend_race_run"), 3u);
  run_dailies();
  EXPECT_EQ(count("legend_race_run"), 4u);
  const DynValue status = run_dailies();
  EXPECT_EQ(count("legend_race_entered"), 4u);
  EXPECT_EQ(count("legend_race_run"), 4u);
  EXPECT_TRUE(game.deeds("carats_spent").empty());
  EXPECT_EQ(status["last_attempts"]["legend_races_last"]["outcome"], DynValue("done"))
      << json_dumps(status);
}

}  // namespace
}  // namespace velmor::e2e
