// Each scenario played to its finish by the real program, with the scenario's own mechanics.
#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

// The one item that a career may spend unasked.
constexpr i64 kAlarmClockItem = 95;

using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

struct ScenarioCase {
  int scenario_id;
  std::vector<std::string_view> deeds;  // the ledger shows each of them at least once
};

class ScenarioRun : public PracticeTest, public testing::WithParamInterface<ScenarioCase> {
 protected:
  void SetUp() override { ASSERT_TRUE(start_signed_in()); }
};

TEST_P(ScenarioRun, PlaysToTheFinishByItsOwnMechanics) {
  const ScenarioCase& scenario = GetParam();
  ASSERT_EQ(velmor.post("/api/settings/scenario", {{"scenario_id", scenario.scenario_id}})
                .json["scenario_id"],
            scenario.scenario_id);
  const DynValue answer = velmor.post("/api/career/run", run_request()).json;
  ASSERT_EQ(answer["success"], true) << py_str(answer["detail"]);
  ASSERT_TRUE(run_ends());

  EXPECT_THAT(game.deeds("refused"), IsEmpty()) << py_repr(DynValue(game.deeds("refused")));
  for (const std::string_view deed : scenario.deeds) {
    EXPECT_THAT(game.deeds(deed), Not(IsEmpty())) << deed;
  }
  // With the default settings no carat and no TP drink is spent; a lost goal race may take a clock.
  EXPECT_THAT(game.deeds("carats_spent"), IsEmpty());
  for (const DynValue& spent : game.deeds("item_spent")) {
    EXPECT_EQ(spent["subject"], kAlarmClockItem) << py_repr(spent);
  }

  const DynArray finished = game.deeds("career_finished");
  ASSERT_THAT(finished, SizeIs(1));
  const DynValue runs = velmor.get("/api/run-history").json["runs"];
  ASSERT_THAT(runs.items(), SizeIs(1));
  EXPECT_EQ(runs[0]["rank_score"], finished[0]["amount"]);
  EXPECT_EQ(runs[0]["scenario_id"], scenario.scenario_id);
  EXPECT_EQ(runner()["session"]["careers"], 1);
}

INSTANTIATE_TEST_SUITE_P(AllFive, ScenarioRun,
                         testing::Values(ScenarioCase{1, {"race_run", "skill_bought"}},
                                         ScenarioCase{2, {"team_race_run"}},
                                         ScenarioCase{3, {"song_learned", "live_performed"}},
                                         ScenarioCase{4, {"shop_item_bought", "shop_item_used"}},
                                         ScenarioCase{5, {"spirit_used", "goddess_race_run"}}),
                         [](const auto& info) {
                           return fmt::format("Scenario{}", info.param.scenario_id);
                         });

}  // namespace
}  // namespace velmor::e2e
