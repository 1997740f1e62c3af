/*
 * Sends single commands through command_action and checks what each answer of the game leads to: a
 * log of the gains, a refusal held against the command, a reload, a rest in place of an outing, or
 * the end of the career. Refusals are kept in the runner's dispatch state, so the calls within one
 * test build on each other.
 */
#include "career/turn/command_action.h"

#include "career/support/runner_fixture.h"
#include "career/turn/blocked_state.h"
#include "game/api/game_error.h"
#include "practice/support/player.h"

namespace velmor::career {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class CommandAction : public RunnerTest {
 protected:
  CommandAction() { api.reply_always("load_career", R"({"chara_info": {"turn": 20}})"_json); }

  StepOutcome send(i64 type, i64 id, i64 on_turn) {
    // An outing is identified by its group and other commands by their id: send(3, 301, ...) gives
    // 3:0:301 and send(1, 101, ...) gives 1:101:0.
    const bool is_outing = type == 3;
    return command_action(runner, turn,
                          DynObject{{"command_type", type},
                                    {"command_id", is_outing ? 0 : id},
                                    {"command_group_id", is_outing ? id : 0},
                                    {"current_turn", on_turn},
                                    {"current_vital", 50}});
  }

  StepOutcome refused_training(i64 on_turn) {
    api.refuse("exec_command", 205);
    return send(1, 101, on_turn);
  }

  std::vector<RefusedCommand> avoided_on(i64 on_turn) const {
    return runner.career.dispatch.refused_commands.to_avoid_on(on_turn);
  }

  // The gain shown is the sum of both lists: 10 from home_info and 2 from venus_data_set make SPD
  // +12. Effect 57 is reported by its number instead of a name.
  TurnContext turn = turn_of(R"({
    "chara_info": {"turn": 20, "speed": 100, "vital": 50, "chara_effect_id_array": [7, 57]},
    "home_info": {"command_info_array": [{"command_id": 101, "failure_rate": 4,
      "params_inc_dec_info_array": [{"target_type": 1, "value": 10},
                                    {"target_type": 10, "value": -20}]}]},
    "venus_data_set": {"command_info_array": [{"command_id": 101,
      "params_inc_dec_info_array": [{"target_type": 1, "value": 2}]}]}})"_json);
};

TEST_F(CommandAction, ATrainingReportsWhatItPromisedAndWhatItGave) {
  // The gain is the difference between the two states, 115 - 100 and 30 - 50, so it takes in
  // events after the training as well.
  api.reply("exec_command", R"({"chara_info": {"turn": 21, "speed": 115, "vital": 30}})"_json);

  EXPECT_EQ(send(1, 101, 20), StepOutcome::Done);
  EXPECT_EQ(turn.turn_info()["turn"], 21);
  EXPECT_EQ(runner.career.last_training_command, 101);
  EXPECT_THAT(status_rows(), ElementsAre("command_exec: 1:101:0"));
  EXPECT_TRUE(
      log.contains("Training Speed t20 | conditions: Fast Learner, #57 | shown SPD +12 HP -20 "
                   "(fail 4%) | got SPD +15 HP -20 (incl. events after)"));
}

TEST_F(CommandAction, ARefusedCommandIsAvoidedForTheTurnAndAfterThreeTurnsForGood) {
  EXPECT_EQ(refused_training(20), StepOutcome::Reloaded);
  // A second refusal on the same turn does not count as a second turn: 20 and 21 make two, and 24
  // is the third, after which the command is avoided even on turn 70. The turns need not follow
  // one another.
  refused_training(20);
  EXPECT_THAT(avoided_on(20), ElementsAre(RefusedCommand{1, 101, 0}));

  refused_training(21);
  EXPECT_THAT(avoided_on(22), IsEmpty());
  refused_training(24);
  EXPECT_THAT(avoided_on(70), ElementsAre(RefusedCommand{1, 101, 0}));
  EXPECT_EQ(status("failed_commands"), "[[1, 101, 0]]"_json);
}

TEST_F(CommandAction, ACommandThatGoesThroughIsForgivenItsRefusals) {
  refused_training(20);
  refused_training(21);
  api.reply("exec_command");
  send(1, 101, 22);
  EXPECT_THAT(avoided_on(23), IsEmpty());

  // Had turns 20 and 21 still counted, this would be the third turn and the command would be
  // avoided on 24.
  refused_training(23);
  EXPECT_THAT(avoided_on(24), IsEmpty());

  // Given up after three turns, and yet taken later: the game allows it again.
  refused_training(24);
  refused_training(25);
  ASSERT_THAT(avoided_on(60), ElementsAre(RefusedCommand{1, 101, 0}));
  api.reply("exec_command");
  send(1, 101, 60);
  EXPECT_THAT(avoided_on(61), IsEmpty());
}

TEST_F(CommandAction, ARefusalAmongItsEventsIsNotHeldAgainstTheCommand) {
  api.reply("exec_command",
            R"({"chara_info": {"turn": 20}, "unchecked_event_array": [{"event_id": 5}]})"_json);
  // The command itself was accepted; the refusal comes from its event. Taking it for a refused
  // outing would send a second exec_command for a rest, which the count of one below rules out.
  api.always("check_event", [](const DynValue&) -> DynValue { throw game::api_error(205, "e"); });

  send(3, 301, 20);
  EXPECT_THAT(avoided_on(20), IsEmpty());
  EXPECT_EQ(api.sent("exec_command").size(), 1u);
}

TEST_F(CommandAction, ARefusedOutingBecomesTheRestOfTheSeason) {
  // The context starts on turn 20 and reloads give 20 too, so it is the turn in the command that
  // picks the rest: 38 gives 3:0:304 and 41 gives 7:701:0.
  for (const auto& [on_turn, expected] : {std::pair(38, "3:0:304"), std::pair(41, "7:701:0")}) {
    api.refuse("exec_command", 205);
    api.reply("exec_command");
    EXPECT_EQ(send(3, 301, on_turn), StepOutcome::Reloaded);

    const DynValue& rest = api.calls.back().arguments;
    EXPECT_EQ(
        fmt::format("{}:{}:{}", rest["command_type"], rest["command_id"], rest["command_group_id"]),
        expected);
  }
}

TEST_F(CommandAction, ABusyGameCostsAReloadAndAnyOtherFailureTheCareer) {
  api.refuse("exec_command", 208);
  EXPECT_EQ(send(1, 101, 20), StepOutcome::Reloaded);
  EXPECT_THAT(avoided_on(20), IsEmpty());

  api.refuse("exec_command", 217);
  EXPECT_THAT(error_of([&] { send(1, 101, 20); }), testing::HasSubstr("API error 217"));
}

TEST_F(CommandAction, ACareerThatStaysBlockedAfterTheHardResetStops) {
  api.refuse("exec_command", 102);
  api.reply("hard_reset");
  // This single reply comes before the fixture's standing one: state 9 is still blocked after the
  // reset, so the career stops.
  api.reply("load_career", R"({"chara_info": {"playing_state": 9, "scenario_id": 1}})"_json);

  EXPECT_EQ(send(1, 101, 20), StepOutcome::Stop);
  EXPECT_EQ(status("last_action"), "blocked state 9");
}

TEST_F(CommandAction, AMinigameIsEndedInsteadOfReset) {
  turn = turn_of(R"({"chara_info": {"turn": 20, "playing_state": 6}})"_json);
  api.refuse("exec_command", 1503);
  // The reply brings playing_state 1, so neither a hard reset nor a load has to follow.
  api.reply("minigame_end", R"({"chara_info": {"turn": 21, "playing_state": 1}})"_json);

  EXPECT_EQ(send(1, 101, 20), StepOutcome::Reloaded);
  EXPECT_EQ(api.sent(), "exec_command minigame_end");
}

TEST_F(CommandAction, TheGameTakesTheEndOfAMinigameAsItIsSent) {
  practice::Game game(/*seed=*/1, clock);
  for (const char* key : {"minigame_end", "check_event", "load_career"}) {
    // Routes the runner's calls to the practice game and turns any code but success into the error
    // that a refused call raises.
    api.always(key, [&game, key](const DynValue& arguments) {
      practice::Reply reply = game.call(practice::kPracticeViewerId, key, arguments);
      if (reply.code != practice::kSuccess) throw game::api_error(reply.code, key);
      return std::move(reply.data);
    });
  }
  practice::Player player(game);
  player.start(practice::kUraFinale);
  player.play_until(
      [](const practice::Career& career) { return career.screen == practice::Screen::Minigame; });
  ASSERT_EQ(game.account().career->screen, practice::Screen::Minigame);

  DynValue state = reply_of(player.send("load_career"));
  ASSERT_TRUE(blocked_state_test(state["data"]["chara_info"]));
  // Updates the state in place: the same variable is blocked before the call and free after it,
  // and the empty list of refusals shows that the game took the calls.
  career_state_check(runner, state);
  EXPECT_FALSE(blocked_state_test(state["data"]["chara_info"]));
  EXPECT_THAT(game.ledger().refusals(), IsEmpty());
}

TEST_F(CommandAction, AMalformedCommandIsNotSent) {
  EXPECT_EQ(error_of([&] { command_action(runner, turn, R"({"command_type": 1})"_json); }),
            "TypeError: exec_command() missing 1 required positional argument: 'command_id'");
  EXPECT_EQ(api.sent(), "");
}

}  // namespace
}  // namespace velmor::career
