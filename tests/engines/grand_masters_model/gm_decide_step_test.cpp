/*
 * Checks how one decision is made from a screen: excluded actions and blocked races leave the
 * legal set, a rule may choose, and otherwise the model picks among what remains. The networks
 * have zero weights, so their biases fix the model's wish and each test can see when a rule or a
 * block overrides it. Fixture holds the network, the simulator state and its mask, while the
 * screen brings its own mask and race slots.
 */
#include "engines/grand_masters_model/gm_decide_step.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace velmor::engines {
namespace {

// The same four values read as fan_saver+stamina in the rule layer's test.
constexpr GmRuleOptions kRulesOn{1, 1, 0, 2};

using ::testing::ElementsAre;

// The step works with the network's own input width, so four inputs are enough here.
constexpr u64 kInputs = 4;

// A given bias must hold exactly one value for each output; the length is not checked.
DenseLayer layer(u64 out, u64 in, std::vector<float> bias = {}) {
  DenseLayer d;
  d.n_in = in;
  d.n_out = out;
  d.weights.assign(out * in, 0.0F);
  d.bias = bias.empty() ? std::vector<float>(out, 0.0F) : std::move(bias);
  return d;
}

// A network whose policy logits are the given biases whatever the input, and whose value is 0.5.
NetworkLayers network_preferring(std::vector<float> logits) {
  NetworkLayers n;
  // The order carries the meaning: three policy layers ending in the logits, then three value
  // layers ending in one number.
  n.layers = {layer(2, kInputs), layer(2, 2), layer(kGm24Actions, 2, std::move(logits)),
              layer(2, kInputs), layer(2, 2), layer(1, 2, {0.5F})};
  return n;
}

std::vector<float> logits_favouring(u64 action) {
  std::vector<float> logits(kGm24Actions, 0.0F);
  // With three legal actions, 5 against two zeros gives e^5 / (e^5 + 2), about 0.99, which clears
  // the 0.9 limit below.
  logits[action] = 5.0F;
  return logits;
}

SimState quiet_turn(i64 turn) {
  SimState state;
  state.snapshot.turn = turn;
  state.no_placement_turns = {78};
  // Slots must be emptied explicitly: a target_flag of 0 marks a slot in use, as the rush test
  // shows.
  for (RaceSlot& slot : state.race_slots) slot.target_flag = RaceSlot::kEmptyRaceSlot;
  return state;
}

GmScreen command_screen(std::initializer_list<u64> legal) {
  GmScreen screen;
  screen.phase = GmPhase::Command;
  for (const u64 a : legal) screen.mask[a] = true;
  return screen;
}

const std::vector<float> kObservation(kInputs, 0.0F);
constexpr std::array<GmPhase, 3> kServed = {GmPhase::Command, GmPhase::Wisdom, GmPhase::Skill};

// The network must stay the first member, since the tests fill it as Fixture f{...} and leave the
// rest to the defaults. phases is a span and owns nothing, so the array behind it must outlive the
// calls to decide.
struct Fixture {
  NetworkLayers network;
  RaceTables tables;
  SimState sim = quiet_turn(30);
  GmActionMask sim_mask{};
  std::span<const GmPhase> phases = kServed;

  Outcome<Gm24Decision> decide(const GmScreen& screen, std::vector<u64> excluded = {},
                               GmRuleOptions options = kRulesOn) {
    return gm_decide_screen({network, phases}, tables, sim, sim_mask, screen, kObservation,
                            excluded, options, GmRaceFlags{});
  }
};

TEST(DecideStep, ThePolicyPicksAmongTheLegalActionsLessTheExcludedOnes) {
  Fixture f{network_preferring(logits_favouring(2))};
  const auto decision = f.decide(command_screen({0, 2, 5}));
  ASSERT_TRUE(decision.ok()) << decision.error();
  EXPECT_EQ(decision->chosen.action, 2U);
  EXPECT_EQ(decision->chosen.source, GmPick::kModelSource);
  EXPECT_FLOAT_EQ(decision->chosen.value, 0.5F);
  EXPECT_GT(decision->chosen.probability, 0.9);
  EXPECT_THAT(decision->legal, ElementsAre(0, 2, 5));
  ASSERT_TRUE(decision->model_pick);

  // 99 is no action at all, and excluding it does no harm.
  const auto without = f.decide(command_screen({0, 2, 5}), {2, 99});
  ASSERT_TRUE(without.ok());
  EXPECT_THAT(without->legal, ElementsAre(0, 5));
  EXPECT_EQ(without->chosen.action, 0U);  // ties go to the lowest

  const auto none = f.decide(command_screen({0, 2}), {0, 2});
  EXPECT_EQ(none.error(), "no legal Command slot on this screen");
}

TEST(DecideStep, WisdomScreensChooseBetweenKeepingAndObtaining) {
  Fixture f{network_preferring(logits_favouring(18))};
  GmScreen screen;
  screen.phase = GmPhase::Wisdom;
  screen.mask[17] = screen.mask[18] = true;
  const auto decision = f.decide(screen);
  ASSERT_TRUE(decision.ok());
  EXPECT_EQ(decision->chosen.action, 18U);
  EXPECT_EQ(decision->chosen.phase, GmPhase::Wisdom);
  EXPECT_FALSE(decision->fan_goal);
}

TEST(DecideStep, TheStreakCheckNeverRemovesTheLastLegalAction) {
  Fixture f{network_preferring(logits_favouring(9))};
  // Races on turns 28 and 29 lead straight up to turn 30, so one more now would be the third in a
  // row.
  f.sim.race_history = {{28, 1, 1}, {29, 2, 1}};
  GmScreen screen = command_screen({9});
  // Race slot 1 belongs to action 9, as slot 0 does to action 8.
  screen.race_slots[1] = 555;
  auto decision = f.decide(screen);
  ASSERT_TRUE(decision.ok());
  EXPECT_TRUE(decision->race_blocks.empty());
  EXPECT_THAT(decision->legal, ElementsAre(9));

  // With action 0 as an alternative the block applies, and the model's favourite gives way to it.
  screen = command_screen({0, 9});
  screen.race_slots[1] = 555;
  decision = f.decide(screen);
  ASSERT_TRUE(decision.ok());
  ASSERT_EQ(decision->race_blocks.size(), 1U);
  EXPECT_EQ(decision->race_blocks[0].first, 9U);
  EXPECT_EQ(decision->race_blocks[0].second,
            "race 555: it would make 3 races in a row (2 before, 0 objective / booked after), not "
            "all G1 (B414)");
  EXPECT_EQ(decision->chosen.action, 0U);

  screen.objective_race = true;  // the objective race is never blocked
  EXPECT_TRUE(f.decide(screen)->race_blocks.empty());
}

TEST(DecideStep, ARushForAnExcludedRaceFallsToTheStaminaRuleWhichReportsItsPlan) {
  Fixture f{network_preferring(logits_favouring(0))};
  f.sim.snapshot.fans = 100;
  // Turn 34 is four turns ahead of turn 30, near enough to become a goal; 100 fans are far short
  // of 5000.
  f.sim.fan_targets = {{34, 5000}};
  f.sim.race_slots[0].target_flag = 0;
  // Prepares the stamina rule as well: training 1 gains stamina and a target race follows on turn
  // 36. It speaks only once the rush is out.
  f.sim.snapshot.trainings[1].gains[1] = 10;
  f.sim.target_races = {{36, 1, 1001, 2400}};
  f.sim_mask[1] = f.sim_mask[8] = true;

  auto decision = f.decide(command_screen({0, 1, 8}));
  ASSERT_TRUE(decision.ok());
  EXPECT_EQ(decision->chosen.action, 8U);
  EXPECT_EQ(decision->chosen.source, u8(GmRuleKind::FanGoalRush));
  EXPECT_EQ(decision->fan_goal, (GmFanGoal{34, 5000, 100}));
  // The model's own pick is still reported when a rule overrides it.
  ASSERT_TRUE(decision->model_pick);
  EXPECT_EQ(decision->model_pick->action, 0U);

  decision = f.decide(command_screen({0, 1, 8}), {8});
  ASSERT_TRUE(decision.ok());
  EXPECT_EQ(decision->chosen.action, 1U);
  EXPECT_EQ(decision->chosen.source, u8(GmRuleKind::StaminaRule));
  // A rule's choice is reported as certain, not with the model's probability.
  EXPECT_DOUBLE_EQ(decision->chosen.probability, 1.0);
  ASSERT_TRUE(decision->stamina_plan);
  EXPECT_EQ(decision->stamina_plan->required, 300);

  f.sim.fan_targets = {{37, 5000}};  // seven turns ahead is out of reach
  EXPECT_FALSE(f.decide(command_screen({0, 1, 8}))->fan_goal);
}

TEST(DecideStep, APhaseTheModelDoesNotServeNeedsARule) {
  Fixture f{network_preferring(logits_favouring(0))};
  const std::array<GmPhase, 1> wisdom_only = {GmPhase::Wisdom};
  f.phases = wisdom_only;
  // No rule applies on a quiet turn, and the model may not answer for this phase, so nobody can
  // choose.
  EXPECT_EQ(f.decide(command_screen({0, 1})).error(), "the model does not serve the Command phase");
  f.sim.snapshot.trainings[1].gains[1] = 10;
  f.sim.target_races = {{36, 1, 1001, 2400}};
  f.sim_mask[1] = true;
  const auto ruled = f.decide(command_screen({0, 1}));
  ASSERT_TRUE(ruled.ok());
  EXPECT_EQ(ruled->chosen.action, 1U);
  // With the phase unserved there is no model pick to report, though the decision succeeds.
  EXPECT_FALSE(ruled->model_pick);
}

}  // namespace
}  // namespace velmor::engines
