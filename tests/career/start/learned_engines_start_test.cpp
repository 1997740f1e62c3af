// Which learned engines a career start begins, and which it hands to the strategy.
#include "career/decision/learned_player.h"
#include "career/start/career_setup.h"
#include "career/support/runner_fixture.h"

namespace velmor::career {
namespace {

struct CountingPlayer : LearnedPlayer {
  int begun = 0;
  void career_begin() override { ++begun; }
  std::optional<EnginePick> decide_turn(const DynValue&, std::span<const i64>) override {
    return {};
  }
  PurchasePick pick_purchase(const DynValue&) override { return {}; }
  std::optional<EnginePick> choose_event_option(const DynValue&, const DynValue&,
                                                std::optional<i64>) override {
    return {};
  }
};

struct CountingHooks : EngineHooks {
  int begun = 0;
  void career_begin() override { ++begun; }
  bool skill_plan_ready() override { return false; }
  std::optional<EnginePick> turn_command(const DynValue&, std::span<const i64>) override {
    return {};
  }
  std::optional<WisdomPick> goddess_wisdom(const DynValue&) override { return {}; }
  std::optional<EnginePick> race_pick(const DynValue&, std::span<const i64>) override { return {}; }
};

class LearnedEnginesStart : public RunnerTest {
 protected:
  LearnedEnginesStart() { runner.engines = {grand_live, grand_masters, {}}; }

  void start(i64 scenario_id) {
    api.scenario = scenario_id;
    career_start_run(runner, DynObject{}, {});
  }

  std::shared_ptr<CountingPlayer> grand_live = std::make_shared<CountingPlayer>();
  std::shared_ptr<CountingHooks> grand_masters = std::make_shared<CountingHooks>();
};

TEST_F(LearnedEnginesStart, EveryCareerBeginsGrandLiveAndOnlyItsOwnEngineIsConsulted) {
  struct Case {
    i64 scenario_id;
    int grand_live_begun;
    int grand_masters_begun;
    bool has_player;
    bool has_hooks;
  };
  for (const Case& row :
       {Case{1, 1, 0, false, false}, Case{3, 2, 0, true, false}, Case{5, 3, 1, false, true}}) {
    start(row.scenario_id);
    EXPECT_EQ(grand_live->begun, row.grand_live_begun) << row.scenario_id;
    EXPECT_EQ(grand_masters->begun, row.grand_masters_begun) << row.scenario_id;
    EXPECT_EQ(runner.career.strategy.learned_player != nullptr, row.has_player) << row.scenario_id;
    EXPECT_EQ(runner.career.strategy.engine_hooks != nullptr, row.has_hooks) << row.scenario_id;
  }
}

}  // namespace
}  // namespace velmor::career
