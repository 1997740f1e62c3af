// Velmor stopped while an Independent Training session runs, through the real programs: at the next
// launch it signs in, finds the session it left, and watches it to the bank within the run's
// target.
#include "core/json/json.h"
#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

// Long enough on the sped-up clock that the session outlives the restart.
constexpr i64 kSessionSeconds = 60000;

class ItResume : public PracticeTest {
 protected:
  DynValue it_status() const {
    return velmor.get("/api/independent-training/status").json["status"];
  }
  std::string log() const {
    std::string lines;
    for (const DynValue& line : it_status()["log"].items()) lines += line["detail"].text() + "\n";
    return lines;
  }
};

TEST_F(ItResume, ASessionLeftRunningIsResumedAtTheNextLaunchAndBankedOnce) {
  ASSERT_TRUE(start_signed_in());
  game.control("idle", DynObject{{"session_seconds", kSessionSeconds}});
  velmor.post("/api/selection", {{"selection", training_tab_selection()}});
  const DynValue started = velmor.post("/api/independent-training/run", {{"max_sessions", 2}}).json;
  ASSERT_EQ(started["success"], true) << json_dumps(started);
  ASSERT_TRUE(eventually([&] { return it_status()["state"] == "running"; }, 120)) << log();
  ASSERT_EQ(game.deeds("idle_started").size(), 1u);

  EXPECT_EQ(velmor.stop(), 0);
  ASSERT_TRUE(velmor.start());
  EXPECT_TRUE(eventually([&] { return it_status()["running"].truthy(); }, 120)) << velmor.output();
  EXPECT_TRUE(eventually([&] { return !it_status()["running"].truthy(); }, 300)) << log();
  // The run of two goes on where it stopped: the session left behind and one more.
  EXPECT_EQ(game.deeds("idle_banked").size(), 2u) << log();
  EXPECT_EQ(game.deeds("idle_started").size(), 2u) << log();
}

}  // namespace
}  // namespace velmor::e2e
