// How long one turn's decision takes.
//
// The practice game's own player plays a career of each scenario, and at the start of every turn
// each engine is asked what it would do, with what a signed-in program keeps in its data folder.
// The race planner is left out: these are the training decisions.

#include <algorithm>

#include "career/decision/turn_step.h"
#include "data/tables/scorer_data.h"
#include "e2e/support/practice_setup.h"
#include "practice/support/player.h"
#include "roster/presets/preset_normalize.h"

namespace velmor::e2e {
namespace {

constexpr int kScenarios = 5;
constexpr std::string_view kEngines[] = {"v2", "eclipse", "galaxy"};
// Each turn's decision is timed as the best of this many asks, so that a spell of a busy machine
// does not count as the decision's own.
constexpr int kAsks = 3;

class Rig : public PracticeTest {
 public:
  void TestBody() override {}
  using PracticeTest::start_signed_in;
  using PracticeTest::velmor;
};

struct Engine {
  DynValue preset;
  career::StrategyContext context;
};

int run() {
  Rig rig;
  if (!rig.start_signed_in()) throw runtime_error("Velmor did not start signed in");
  const data::ScorerData tables = data::support_list_load(rig.velmor.folder());
  const career::StrategyServices services{.scorer_data = tables};
  // The preset that a new program plays with, as a career takes it up.
  const DynValue preset = roster::preset_normalized_copy(DynObject{{"name", "Default"}});

  const SystemClock watch;
  std::vector<double> times;
  for (int scenario = 1; scenario <= kScenarios; ++scenario) {
    std::vector<Engine> engines;
    for (const std::string_view name : kEngines) {
      Engine& engine = engines.emplace_back(Engine{.preset = preset});
      engine.preset.set("training_engine", name);
      engine.context.scenario_kind = *career::scenario_kind_of(scenario);
    }
    ManualClock clock;
    practice::Game game(1, clock);
    practice::Player player(game);
    player.start(scenario);
    int last_turn = 0;
    player.play_until([&](const practice::Career& career) {
      if (career.turn == last_turn || career.screen != practice::Screen::Home) return false;
      const DynValue state = player.send("load_career");
      if (state["unchecked_event_array"].truthy()) return false;
      last_turn = career.turn;
      for (Engine& engine : engines) {
        double best = 1e9;
        for (int ask = 0; ask < kAsks; ++ask) {
          // Each ask starts from the same memory, as a turn that is asked again does.
          career::StrategyContext context = engine.context;
          DynValue data = state;
          career::StrategyInputs inputs{.data = data};
          const double begun = watch.monotonic();
          career::career_turn_step(context, services, inputs, engine.preset,
                                   /*first_ask=*/false);
          best = std::min(best, watch.monotonic() - begun);
          if (ask == kAsks - 1) engine.context = std::move(context);
        }
        times.push_back(best);
      }
      return false;
    });
  }
  std::ranges::sort(times);
  fmt::print("decision_turns {}\n", times.size());
  fmt::print("decision_median_ms {:.3f}\n", times[times.size() / 2] * 1000);
  fmt::print("decision_p99_ms {:.3f}\n", times[times.size() * 99 / 100] * 1000);
  return 0;
}

}  // namespace
}  // namespace velmor::e2e

int main() { return velmor::e2e::run(); }
