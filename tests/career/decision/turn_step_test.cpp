/*
 * Checks which step the decision code gives for one turn: a test fills a TurnBoard, calls ask()
 * and compares the returned action, reason or args. The first tests use hand-written states: a
 * table of phases, a stub race advisor, refused commands and malformed values. The last two draw
 * 1500 boards each from RandomTurns, whose fixed seed makes a failing round repeatable; one test
 * asks about the boards as dealt, the other after damage() has replaced a value. Table rows and
 * random rounds each build a new board, because what is written into a board stays there for later
 * asks.
 */
#include <random>
#include <set>

#include "career/races/race_advisor.h"
#include "career/support/turn_board.h"
#include "core/json/json.h"

namespace velmor::career {
namespace {

using enum ScenarioKind;

constexpr ScenarioKind kScenarios[] = {UraFinale, UnityCup, GrandLive, Mant, GrandMasters};

struct PhaseCase {
  ScenarioKind scenario;
  const char* trainee;
  const char* reply;
  StepAction action;
  // Compared as a prefix, so a row can leave out the rest of a longer reason.
  const char* reason;
};

TEST(TurnStep, WhatIsOpenIsSettledBeforeAnyCommand) {
  constexpr const char* kEvent = R"({"unchecked_event_array": [{"event_id": 9}]})";
  // The scenario decides what the same numbers mean: playing_state 5 with an open event is a
  // Finish under UraFinale but an Event under UnityCup. Several rows hold odd but accepted shapes:
  // state 3.0 counts as 3, and a race_start_info with program_id 0 does not start a race.
  const PhaseCase cases[] = {
      {Mant, R"({"playing_state": 11})", "{}", StepAction::Finish,
       "career ended at turn 30 with its finish"},
      {UraFinale, R"({"playing_state": 11})", kEvent, StepAction::Event, "event"},
      {UraFinale, R"({"state": 3.0})", kEvent, StepAction::Finish, "finished"},
      {UraFinale, R"({"playing_state": 5})", kEvent, StepAction::Finish, "goal failed"},
      {UraFinale, R"({"playing_state": 3})", "{}", StepAction::RaceProgress, "resume race"},
      {UraFinale, R"({"playing_state": 2})", R"({"race_start_info": {"program_id": 0}})",
       StepAction::Command, "Trained"},
      {UraFinale, "{}", R"({"home_info": null})", StepAction::Idle, "no action"},
      {UnityCup, R"({"playing_state": 8})", "{}", StepAction::TeamRace,
       "unity cup team race (end)"},
      {UnityCup, R"({"playing_state": 5})", kEvent, StepAction::Event, "event"},
      {UnityCup, R"({"playing_state": 7, "state": 3})", "{}", StepAction::Finish, "finished"},
      {GrandLive, R"({"playing_state": 10})", "{}", StepAction::LivePerform,
       "Grand Live performance"},
      {Mant, R"({"state": 3})", kEvent, StepAction::Event, "event"},
      {Mant, R"({"playing_state": 4})", "{}", StepAction::RaceProgress, "resume race (state 4)"},
      {Mant, R"({"playing_state": 5})", "{}", StepAction::Finish, "goal failed / career end"},
      {Mant, "{}", R"({"single_mode_finish_common": null})", StepAction::Command,
       "training Speed 101"},
      {GrandMasters, R"({"playing_state": 5})", "{}", StepAction::Reload,
       "settling after the last action"},
      {GrandMasters, R"({"playing_state": 5, "state": 2})", "{}", StepAction::Finish,
       "goal failed"},
      {GrandMasters, R"({"state": 3})", "{}", StepAction::Finish, "finished (career complete)"},
  };
  for (const PhaseCase& c : cases) {
    SCOPED_TRACE(fmt::format("{} {} {}", scenario_number(c.scenario), c.trainee, c.reply));
    TurnBoard board(c.scenario);
    board.trainee(json_loads_value(c.trainee));
    // Merges the row's members over the default reply, so whatever the row does not name keeps the
    // board's ordinary value.
    board.data.ensure_object().update(json_loads_value(c.reply).members());
    const StrategyStep step = board.ask();
    EXPECT_EQ(action_name(step.action), action_name(c.action));
    EXPECT_THAT(step.reason, testing::StartsWith(c.reason));
  }
}

// A race advisor with fixed answers, where 0 means no race: with goal 0 and choice 20 the step is
// race 20, and once goal is 10 the goal race wins.
struct FixedRaces : RaceAdvisor {
  i64 goal = 0;
  i64 choice = 0;

  i64 goal_race_for_turn(const DynValue&, const DynValue&) override { return goal; }
  i64 pick_race_for_turn(const DynValue&, const DynValue&) override { return choice; }
  std::string race_label_for(const DynValue& race) const override { return "race " + py_str(race); }
  std::optional<std::string> race_refusal_for_turn(const DynValue&, const DynValue&, i64) override {
    return {};
  }
};

TEST(TurnStep, TheGoalRaceGoesBeforeAChosenRace) {
  for (const ScenarioKind scenario : kScenarios) {
    // Declared before the board, which keeps a pointer to it, so that it is destroyed after the
    // board.
    FixedRaces races;
    TurnBoard board(scenario);
    board.advisor = &races;
    races.choice = 20;
    EXPECT_EQ(board.ask().reason, "race 20");
    races.goal = 10;
    EXPECT_EQ(board.ask().args, R"({"program_id": 10, "current_turn": 30})"_json);
    EXPECT_TRUE(board.ask().scenario_step);
  }
}

TEST(TurnStep, ARefusedCommandIsNotSentAgain) {
  for (const ScenarioKind scenario : kScenarios) {
    TurnBoard board(scenario);
    std::set<i64> tried;
    // Each pass marks the command just sent as failed and asks again, until the step is something
    // other than a command. The insert check also keeps this loop finite: a repeated id ends the
    // test at once instead of being refused forever.
    for (StrategyStep step = board.ask(); step.action == StepAction::Command; step = board.ask()) {
      const i64 id = py_int(command_key(step.args));
      ASSERT_TRUE(tried.insert(id).second)
          << scenario_number(scenario) << " sent " << id << " twice";
      board.inputs.failed_commands.push_back({py_int(step.args["command_type"]), id, 0});
    }
    EXPECT_EQ(tried.size(), 7);
  }
}

TEST(TurnStep, AMalformedReplyFailsInTheScriptLanguagesWords) {
  TurnBoard board;
  board.commands().push_back(7);
  EXPECT_EQ(error_of([&] { board.ask(); }), "AttributeError: 'int' object has no attribute 'get'");
  // The same broken command list does no harm under Mant, which still sends 101; that is also why
  // the loop below leaves Mant out.
  board.context.scenario_kind = Mant;
  EXPECT_EQ(board.sent(), 101);

  board.data.set("chara_info", DynArray{1});
  for (const ScenarioKind scenario : {UraFinale, UnityCup, GrandLive, GrandMasters}) {
    board.context.scenario_kind = scenario;
    EXPECT_EQ(error_of([&] { board.ask(); }),
              "AttributeError: 'list' object has no attribute 'get'");
  }
}

class RandomTurns {
 public:
  // Gives 0 to limit - 1, so limit must be above zero. Taking the remainder directly keeps the
  // sequence equal across standard libraries, which uniform_int_distribution does not promise.
  i64 below(i64 limit) { return static_cast<i64>(random_() % static_cast<u64>(limit)); }

  // Draws come from one shared sequence, so adding, removing or moving a below() call changes the
  // boards of the following rounds too.
  void deal(TurnBoard& board) {
    constexpr const char* kEngines[] = {"v2", "eclipse", "galaxy"};
    board.preset = DynObject{{"training_engine", kEngines[below(3)]},
                             {"cure_asap_conditions", "Slacker"},
                             {"prioritize_recreation", below(2)},
                             {"_capture_risky", below(2)}};
    for (const char* rule : {"wit_as_rest", "rainbow_overrides_rest", "must_rest_before_summer",
                             "recreation_on_finale"}) {
      board.preset.slot("scoring_v2").set(rule, below(2));
    }
    board.trainee(DynObject{{"turn", 1 + below(78)},
                            {"vital", below(101)},
                            {"motivation", 1 + below(5)},
                            {"speed", below(1300)},
                            {"chara_effect_id_array", DynArray{below(8)}}});
    board.offer(kOutingCommandType, kPalOutingCommandId);
    board.partner(101, 1, below(101));
    board.data.slot("chara_info")
        .slot("evaluation_info_array")
        .push(DynObject{
            {"target_id", 3}, {"is_outing", below(4) == 0 ? 1 : 0}, {"story_step", below(7)}});
    for (DynValue& command : board.commands()) {
      // Three commands in four are enabled on average, which leaves disabled ones for the sender
      // to avoid.
      command.set("is_enable", below(4) > 0 ? 1 : 0);
      command.set("failure_rate", below(45));
    }
  }

  // Replaces one value somewhere in the tree by one of another kind.
  void damage(DynValue& value) {
    const DynValue junk =
        R"([null, true, -7, 2.5, "x", [], [1], {"a": 1}, 9223372036854775807])"_json;
    // The size test must come first: it ends the descent at a value without children, where
    // below(0) would divide by zero. Otherwise each level has one chance in eight of being
    // replaced whole, the root included.
    if (value.size() == 0 || below(8) == 0) {
      value = junk[static_cast<size_t>(below(std::ssize(junk.items())))];
      return;
    }
    const i64 child = below(static_cast<i64>(value.size()));
    // For an object only the member's value is passed on, so its key survives the damage.
    damage(value.is_array() ? value.as_array()->begin()[child]
                            : value.as_object()->begin()[child].value);
  }

 private:
  std::mt19937_64 random_{7};
};

TEST(TurnStep, EveryCommandSentIsOneThatTheReplyEnables) {
  RandomTurns random;
  for (int round = 0; round < 1500; ++round) {
    TurnBoard board(kScenarios[round % 5]);
    random.deal(board);
    const StrategyStep step = board.ask(true);
    if (step.action != StepAction::Command) continue;
    ASSERT_EQ(board.command(py_int(command_key(step.args)))["is_enable"], 1)
        << json_dumps(board.data);
    // Asking again about an unchanged board must give the same command, so ask() may not leave
    // anything behind that alters the next answer.
    ASSERT_EQ(board.ask(true).args, step.args) << json_dumps(board.data);
  }
}

TEST(TurnStep, ADamagedReplyGivesAStepOrAnErrorOfOurOwn) {
  RandomTurns random;
  for (int round = 0; round < 1500; ++round) {
    TurnBoard board(kScenarios[round % 5]);
    random.deal(board);
    // Damage follows deal(), which writes through chara_info and the command list and needs them
    // whole. The preset is not touched.
    random.damage(board.data);
    EXPECT_NO_THROW(attempt([&] { board.ask(true); })) << json_dumps(board.data);
  }
}

}  // namespace
}  // namespace velmor::career
