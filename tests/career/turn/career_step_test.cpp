/*
 * Drives career steps against scripted replies and checks when the loop carries on, reloads or
 * stops. Tests that call step() reuse one turn and one memory, so what is counted between steps
 * survives from call to call. The give-up tests skip the choice and dispatch one fixed decision
 * until it returns Stop.
 */
#include "career/turn/career_step.h"

#include "career/support/runner_fixture.h"
#include "career/turn/dispatch.h"

namespace velmor::career {
namespace {

using enum StepOutcome;
using testing::ElementsAre;

DynValue training_turn(i64 number) {
  DynValue data = R"({
    "chara_info": {"scenario_id": 1, "playing_state": 1, "vital": 100, "max_vital": 100,
                   "motivation": 5, "speed": 100},
    "home_info": {"command_info_array": [
      {"command_type": 1, "command_id": 101, "is_enable": 1, "failure_rate": 0,
       "params_inc_dec_info_array": [{"target_type": 1, "value": 20}]}]}})"_json;
  data.slot("chara_info").set("turn", number);
  return data;
}

class CareerStep : public RunnerTest {
 protected:
  CareerStep() { api.reply_always("load_career", training_turn(5)); }

  StepOutcome step() { return career_step(runner, turn, memory); }

  // How many times the decision was dispatched until the career stopped.
  int tries_until_stop(StepAction action, const DynValue& args) {
    // Starts at 1 so that the dispatch returning Stop is counted too; the cap makes a decision
    // that never stops return 20 instead of hanging the test.
    int tries = 1;
    while (career_dispatch(runner, turn, {.action = action, .args = args}) != Stop && tries < 20) {
      ++tries;
    }
    return tries;
  }

  TurnContext turn = turn_of(training_turn(5));
  StepMemory memory;
};

TEST_F(CareerStep, TrainsTurnByTurnUpToTheTargetTurn) {
  runner.career.settings.set("stop_on_turn", 7);
  // Each training moves the game one turn on: the steps go from 5 to 6 and from 6 to 7, and the
  // third finds the target turn and stops without training, hence two history rows and two
  // decisions in the log.
  api.always("exec_command", [](const DynValue& command) {
    return training_turn(py_int(command["current_turn"]) + 1);
  });

  EXPECT_THAT((std::vector{step(), step(), step()}), ElementsAre(Done, Done, Stop));
  EXPECT_EQ(status("last_action"), "Stopped on turn 7");
  EXPECT_EQ(status("action_history").size(), 2u);
  EXPECT_TRUE(status("last_decision_trace").contains("training_eval"));
  EXPECT_EQ(split(log.text(), "--> BOT DECISION").size(), 3u);
}

TEST_F(CareerStep, APauseParksTheCareerAndItsEndReloadsIt) {
  run_state.request_pause();
  clock.on_wait = [&](double) {
    EXPECT_TRUE(run_state.flags().parked);
    // The clock calls this from inside the step's own wait, so the third wait ends the pause
    // without a second thread.
    if (clock.waits().size() == 3) run_state.resume();
  };

  EXPECT_EQ(step(), Reloaded);
  EXPECT_EQ(api.sent(), "load_career");
  EXPECT_THAT(status_rows(), ElementsAre("pause: run paused", "resume: run resumed"));
}

TEST_F(CareerStep, AStopDuringAPauseSendsNothing) {
  run_state.request_pause();
  clock.on_wait = [&](double) { run_state.request_stop(); };

  EXPECT_EQ(step(), Stop);
  // Unlike a resumed pause, a stopped one skips even the reload.
  EXPECT_EQ(api.sent(), "");
  EXPECT_FALSE(run_state.flags().parked);
}

TEST_F(CareerStep, NewGameDataIsFollowedByAReload) {
  api.data_updated = true;
  EXPECT_EQ(step(), Reloaded);
}

TEST_F(CareerStep, ACareerThatStaysOnOneTurnIsStoppedOnItsSeventhStep) {
  // The reply puts the career back on turn 5, so training goes through each time and still makes
  // no progress.
  api.reply_always("exec_command", training_turn(5));
  for (int i = 0; i < 6; ++i) ASSERT_EQ(step(), Done);
  EXPECT_EQ(step(), Stop);
  EXPECT_EQ(status("last_error"), "Stuck in a loop on turn 5, stopping.");
}

TEST_F(CareerStep, AnIdleTurnEarnsOneMoreLook) {
  EXPECT_EQ(tries_until_stop(StepAction::Idle, DynObject{}), 2);
}

TEST_F(CareerStep, ARefusedScenarioCallIsRememberedAndGivenUpOnTheFourthTry) {
  for (int i = 0; i < 4; ++i) api.refuse("spirit_use", 205);

  EXPECT_EQ(tries_until_stop(StepAction::ScenarioCall, DynObject{{"action", "spirit_use"}}), 4);
  // Four refusals on the same turn leave one entry, keyed by turn and action.
  EXPECT_THAT(runner.career.dispatch.refused_scenario_calls,
              ElementsAre(RefusedCall{5, "spirit_use"}));
  EXPECT_THAT(status("last_action").text(), testing::StartsWith("spirit_use stuck at turn 5 ("));
}

TEST_F(CareerStep, AFailingLiveIsGivenUpOnTheFifthTry) {
  for (int i = 0; i < 5; ++i) api.refuse("live_start", 208);
  EXPECT_EQ(tries_until_stop(StepAction::LivePerform, DynObject{{"current_turn", 5}}), 5);
}

}  // namespace
}  // namespace velmor::career
