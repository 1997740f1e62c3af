/*
 * A scripted game refuses or accepts starts, and the tests check which sends the stages make and
 * how they end: with a result or with a restart. Each send carries a cost and a search budget, and
 * StartGame records both through the port it hands to the stages. The refusal code decides what
 * follows: another cost, another shape, a slower search, a restart or an immediate verdict. Flags
 * outlive one pass, which is how the last test checks that a collection happens once.
 */
#include "activities/independent_training/start/start_stages.h"

#include "game/api/game_error.h"
#include "support/support.h"

namespace velmor::activities {
namespace {

using game::GameApiError;

// A game that refuses starts by the cost sent, or by a fixed answer, and records every send.
struct StartGame {
  // Returns the code to refuse with, or nullopt to accept. It must be set before a run, because
  // calling an empty std::function throws.
  std::function<std::optional<i64>(i64 cost, const DynValue& payload)> refusal;
  std::vector<std::pair<i64, i64>> sends;  // (cost, budget)
  std::vector<DynValue> payloads;
  std::vector<std::string> lines;
  std::optional<i64> learned;
  bool banked_on_collect = false;
  int verdicts = 0;

  // The lambdas hold this, so the StartGame must outlive the port and stay at the same address
  // while the stages run.
  ItStartPort port() {
    return {
        .refill_and_start =
            [this](const DynValue& payload, const DynValue&, ItStartRequest& request) {
              // A payload without a numeric use_tp is recorded as cost 0.
              const i64 cost = payload["use_tp"].as_int().value_or(0);
              // The send is recorded before the refusal is thrown, so refused sends appear in the
              // expected lists too.
              sends.emplace_back(cost, request.budget);
              payloads.push_back(payload);
              if (const auto code = refusal(cost, payload)) {
                throw GameApiError(GameApiError::Type::ApiError,
                                   fmt::format("API error {} on start", *code), *code);
              }
              return DynValue(DynObject{{"data", DynObject{}}});
            },
        .learned_tp_cost = [this] { return learned; },
        .forget_learned_tp_cost = [this] { learned.reset(); },
        .session_running = [] { return false; },
        .session_end = [this](bool) { return banked_on_collect; },
        .accepted = [](const ItStartPlan&, const DynValue&, i64,
                       const DynValue&) { return ItStartResult{.started = true}; },
        .verdict =
            [this](const Error*) {
              ++verdicts;
              return ItStartResult{};
            },
        .log = [this](const std::string& line) { lines.push_back(line); },
        .set_message = [](const std::string&) {},
    };
  }
};

// Builds a plan by hand, so these tests don't depend on how the plan builder orders things. shapes
// must be at least 1, since the smallest shape is taken from the back of the list.
ItStartPlan plan_of(std::vector<i64> costs, bool boost = false, size_t shapes = 2) {
  ItStartPlan plan;
  plan.tp_costs = std::move(costs);
  plan.boost = boost;
  plan.regular_tp_cost = boost ? 60 : 30;
  plan.payload = DynObject{};
  plan.payload_variants = {plan.payload};
  for (size_t i = 0; i < shapes; ++i) {
    // Each shape is one entry shorter than the one before: with two shapes the arrays hold 2
    // entries, then 1.
    plan.shapes_first.push_back(DynObject{{"race_array", DynArray(shapes - i, 0)}});
  }
  plan.shapes_other = plan.shapes_first;
  plan.smallest_shape = plan.shapes_first.back();
  return plan;
}

// flags is a copy and the attempt is new, so nothing the stages change in them reaches the caller.
// A test that needs the flags afterwards has to build ItStartStages itself.
StageResult run(StartGame& game, const ItStartPlan& plan, ItStartOptions options,
                ItStartFlags flags = {}) {
  ItStartPort port = game.port();
  ItStartAttempt attempt;
  ItStartStages stages{port, flags, plan, attempt, options};
  return it_start_stages_run(stages);
}

TEST(StartStages, ARefusedCostSkipsItsOtherShapesAndTheNextCostIsAccepted) {
  StartGame game;
  game.refusal = [](i64 cost, const DynValue&) -> std::optional<i64> {
    if (cost == 30) return 525;
    return std::nullopt;
  };
  const StageResult result = run(game, plan_of({30, 15, 60}), {});
  ASSERT_TRUE(std::holds_alternative<ItStartResult>(result));
  EXPECT_TRUE(std::get<ItStartResult>(result).started);
  // Cost 30 has two shapes but is sent once: 525 rejects the cost, so trying its other shape would
  // be wasted.
  EXPECT_EQ(game.sends, (std::vector<std::pair<i64, i64>>{{30, 2}, {15, 2}}));
}

TEST(StartStages, EveryBoostedCostRefusedRestartsOnceWithoutTheBoost) {
  StartGame game;
  game.refusal = [](i64, const DynValue&) -> std::optional<i64> { return 525; };
  const StageResult result = run(game, plan_of({60, 30, 15}, true), {.quick_start = true});
  ASSERT_TRUE(std::holds_alternative<StageRestart>(result));
  // quick_start skips the cost search, so the last stage finds the refused cost.
  EXPECT_TRUE(std::get<StageRestart>(result).options.boost_dropped);

  StartGame plain;
  plain.refusal = game.refusal;
  // Without a boost there is nothing left to drop, so the same refusals end in a verdict instead
  // of a restart.
  plain.learned = 30;
  const StageResult verdict = run(plain, plan_of({30, 15, 60}), {});
  EXPECT_EQ(plain.verdicts, 1);
  EXPECT_TRUE(std::holds_alternative<ItStartResult>(verdict));
  EXPECT_FALSE(plain.learned) << "a learned cost that every start refuses is forgotten";
  EXPECT_THAT(plain.lines.back(), testing::HasSubstr("refused every TP cost Dovrel knows for "
                                                     "Independent Training (30, 15, 60)"));
}

TEST(StartStages, AnEndedBoostRestartsAtOnce) {
  StartGame game;
  game.refusal = [](i64, const DynValue&) -> std::optional<i64> { return 2510; };
  const StageResult result = run(game, plan_of({60, 30}, true), {});
  ASSERT_TRUE(std::holds_alternative<StageRestart>(result));
  // Code 2510 stops the boosted plan after its first send. The second shape and cost 30 are never
  // tried.
  EXPECT_EQ(game.sends.size(), 1U);
}

TEST(StartStages, SuccessionPointRefusalsFallThroughToTheSlowSearch) {
  StartGame game;
  // Code 205 doesn't rule out the cost, so the same 30 is sent again with the other shape and then
  // with the larger budget.
  game.refusal = [](i64, const DynValue&) -> std::optional<i64> { return 205; };
  run(game, plan_of({30}, false, 2), {});
  // Two shapes at budget 2, the slow search at 100, then no other cost is left.
  EXPECT_EQ(game.sends, (std::vector<std::pair<i64, i64>>{{30, 2}, {30, 2}, {30, 100}}));
  EXPECT_EQ(game.verdicts, 1);
  // The tally in this line counts two of the three sends recorded above.
  EXPECT_THAT(game.lines.back(), testing::HasSubstr("The game's answers so far: 205 x2."));

  StartGame quick;
  quick.refusal = game.refusal;
  run(quick, plan_of({30, 15}), {.quick_start = true});
  // Quick start makes a single send at budget 40 and, after a 205, doesn't move on to cost 15.
  EXPECT_EQ(quick.sends, (std::vector<std::pair<i64, i64>>{{30, 40}}));

  StartGame test;
  test.refusal = game.refusal;
  // A running card test lowers the quick start's budget from 40 to 2.
  run(test, plan_of({30}), {.quick_start = true}, {.card_test_running = true});
  EXPECT_EQ(test.sends, (std::vector<std::pair<i64, i64>>{{30, 2}}));
}

TEST(StartStages, AnotherRefusalEndsWithTheVerdictAtOnce) {
  StartGame game;
  // Code 1052 isn't about the cost or the shape, so neither the second shape nor cost 15 is tried.
  game.refusal = [](i64, const DynValue&) -> std::optional<i64> { return 1052; };
  run(game, plan_of({30, 15}), {});
  EXPECT_EQ(game.sends.size(), 1U);
  EXPECT_EQ(game.verdicts, 1);
}

TEST(StartStages, ALeftoverCareerIsCollectedOnceAndTheStartRestarts) {
  StartGame game;
  game.refusal = [](i64, const DynValue&) -> std::optional<i64> { return 205; };
  // session_end reports a banked career every time it is called, so the game alone would let each
  // pass restart.
  game.banked_on_collect = true;
  ItStartFlags flags;
  const ItStartPlan plan = plan_of({30});
  ItStartPort port = game.port();
  ItStartAttempt attempt;
  const ItStartOptions options;
  ItStartStages stages{port, flags, plan, attempt, options};
  EXPECT_TRUE(std::holds_alternative<StageRestart>(it_start_stages_run(stages)));
  EXPECT_TRUE(flags.leftover_collected);
  EXPECT_FALSE(flags.leftover_check);
  // The attempt is new but flags is shared with the first pass. leftover_collected is already set
  // there, which keeps the second pass from restarting and so prevents an endless loop.
  ItStartAttempt second;
  ItStartStages again{port, flags, plan, second, options};
  EXPECT_FALSE(std::holds_alternative<StageRestart>(it_start_stages_run(again)));
}

}  // namespace
}  // namespace velmor::activities
