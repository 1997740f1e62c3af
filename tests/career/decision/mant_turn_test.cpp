/*
 * Tests turn decisions in the Mant scenario, where held items change which trainings are worth
 * their risk. hold() and risk_all_but_wit() alter the board, and the tests compare the command
 * sent before and after an item, a turn or a preset value changes.
 */
#include "career/support/turn_board.h"

namespace velmor::career {
namespace {

class MantTurn : public testing::Test, public TurnBoard {
 protected:
  MantTurn() : TurnBoard(ScenarioKind::Mant) {}

  // Appends a row and never removes one, so items add up over a test.
  void hold(i64 item_id) {
    data.slot("free_data_set")
        .slot("user_item_info_array")
        .push(DynObject{{"item_id", item_id}, {"num", 1}});
  }
  // Training 106 is left out and keeps its own rate, which makes it the fallback when the others
  // are too risky.
  void risk_all_but_wit(i64 rate) {
    for (const i64 id : {101, 105, 102, 103}) command(id).set("failure_rate", rate);
  }
};

TEST_F(MantTurn, ACharmInHandMakesRiskyTrainingsSafeForTheEclipseEngine) {
  preset.set("training_engine", "eclipse");
  risk_all_but_wit(35);
  EXPECT_EQ(sent(), 106);
  hold(10001);
  EXPECT_EQ(sent(), 101);

  // At energy 11 the charm alone does not prevent the rest; the preset has to allow it with
  // eclipse_charm_rest.
  trainee(R"({"vital": 11})"_json);
  EXPECT_EQ(sent(), 701);
  preset.slot("mant_config").set("eclipse_charm_rest", true);
  EXPECT_EQ(sent(), 101);
}

TEST_F(MantTurn, TheFinalPushScoresWithThePresetsWeights) {
  trainee(R"({"turn": 77, "vital": 70, "speed": 1140})"_json);
  // Only the third list has weights. Its -1 rules Guts out, which shows as -1e9 below.
  preset = R"({"extra_weight": [[], [], [0, 0, 1.5, -1, 0]]})"_json;
  partner(101, 6, 80);
  command(105).set("failure_rate", 25);

  CapturedLog log;
  EXPECT_EQ(sent(), 101);
  // Speed: (26 * 0.6 + 20 - 4.8) * 1.1.
  EXPECT_EQ(*inputs.training_eval,
            R"({"Speed": 33.88, "Stamina": 7.6, "Power": 18.4, "Guts": -1e9, "Wit": 3.5})"_json);
  EXPECT_TRUE(log.contains("Selected Speed (33.88); active items: none"));
}

TEST_F(MantTurn, TheFinalPushFallsBackOnWitWithoutEnergyOrItems) {
  trainee(R"({"turn": 78, "vital": 25})"_json);
  risk_all_but_wit(20);
  EXPECT_EQ(sent(), 106);
  // This item alone moves the choice from 106 to 101; turn, energy and failure rates stay the
  // same.
  hold(2002);
  EXPECT_EQ(sent(), 101);
}

TEST_F(MantTurn, ACureIsWorthATurnOnlyUpToTurnSeventy) {
  // Entries that name no condition, a number and "(none)", must do no harm, and the case of a name
  // does not matter.
  preset.set("cure_asap_conditions", DynArray{1, "(none)", "NIGHT OWL"});
  command(801).set("is_enable", true);
  trainee(R"({"turn": 70, "chara_effect_id_array": [1]})"_json);
  EXPECT_EQ(ask().reason, "medic 801");
  trainee(R"({"turn": 71})"_json);
  EXPECT_EQ(sent(), 101);
}

}  // namespace
}  // namespace velmor::career
