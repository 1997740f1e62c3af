// How long one turn's decision takes.
//
// The practice game's own player plays a career of each scenario, and at the start of every turn
// each engine is asked what it would do, with what a signed-in program keeps in its data folder.
// The race planner is left out: these are the training decisions. The learned engines are made as
// the program makes them, from the engine data and the models that this program links in as the
// program does: Grand Live's built-in engine on Grand Live careers, GM-24 on Grand Masters ones.

#include <fmt/ranges.h>
#include <stdlib.h>

#include <algorithm>

#include "career/decision/turn_step.h"
#include "core/log/log.h"
#include "data/tables/scorer_data.h"
#include "e2e/support/practice_setup.h"
#include "engines/hooks/career_adapters.h"
#include "engines/hooks/engine_hooks.h"
#include "platform/system.h"
#include "practice/support/player.h"
#include "roster/presets/preset_normalize.h"

// The blobs that the build links into this program as into Velmor; see cmake/engine_data.cmake and
// cmake/gm_models.cmake.
extern "C" const char _binary_engine_data_bin_start[];
extern "C" const char _binary_engine_data_bin_end[];
extern "C" const char _binary_gm_model_bin_start[];
extern "C" const char _binary_gm_model_bin_end[];
extern "C" const char _binary_gm_package_bin_start[];
extern "C" const char _binary_gm_package_bin_end[];

namespace velmor::e2e {
namespace {

constexpr int kScenarios = 5;
constexpr int kGrandLive = 3;
constexpr int kGrandMasters = 5;
// Careers of the practice player over which each learned engine is timed.
constexpr int kLearnedCareers = 3;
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

double percentile_ms(std::vector<double> times, int share) {
  std::ranges::sort(times);
  return times.at(std::min(times.size() - 1, times.size() * share / 100)) * 1000;
}

// A career's first consultation of its engine also fixes which engine plays it and records that
// pick in engines.json, written durably; that is timed apart from the turns.
struct LearnedTimes {
  std::vector<double> turns;
  std::vector<double> first;  // of each career
};

// The time of each turn of `scenario` that the engine decides itself, over a few careers; asked as
// the career asks it, once a turn, from a turn's start.
template <class Begin, class Decide>
LearnedTimes learned_turn_times(int scenario, Begin begin, Decide decide) {
  const SystemClock watch;
  LearnedTimes times;
  for (int career = 1; career <= kLearnedCareers; ++career) {
    ManualClock clock;
    practice::Game game(career, clock);
    practice::Player player(game);
    player.start(scenario);
    begin();
    int last_turn = 0;
    player.play_until([&](const practice::Career& played) {
      if (played.turn == last_turn || played.screen != practice::Screen::Home) return false;
      const DynValue state = player.send("load_career");
      if (state["unchecked_event_array"].truthy()) return false;
      const bool first = last_turn == 0;
      last_turn = played.turn;
      const double begun = watch.monotonic();
      const bool decided = decide(state);
      const double seconds = watch.monotonic() - begun;
      if (first) {
        times.first.push_back(seconds);
      } else if (decided) {
        times.turns.push_back(seconds);
      }
      return false;
    });
  }
  if (times.turns.empty())
    throw runtime_error(fmt::format("no turn of scenario {} was decided", scenario));
  return times;
}

void print_p99(std::string_view name, const LearnedTimes& times, double at_most) {
  const double p99 = percentile_ms(times.turns, 99);
  std::vector<std::string> firsts;
  for (const double seconds : times.first) firsts.push_back(fmt::format("{:.1f}", seconds * 1000));
  fmt::print(
      "{} {:.3f}  # target at most {}{}; {} turns, median {:.3f}, slowest {:.3f}; each career's "
      "first consultation, which picks its engine and records the pick: {} ms\n",
      name, p99, at_most, p99 <= at_most ? "" : ", MISSED", times.turns.size(),
      percentile_ms(times.turns, 50), percentile_ms(times.turns, 100), fmt::join(firsts, ", "));
  std::fflush(stdout);
}

// Both learned engines with the program's folders: its master.mdb, its models folder (the default
// choices) and an engine-data folder of its own.
void measure_learned(const Rig& rig) {
  // The program finds the game through its environment; this process takes the same, with an
  // engine-data folder of its own.
  const TempFolder user_data;
  auto environment = rig.velmor.environment;
  environment.emplace_back("HOME", rig.velmor.folder().parent_path().string());
  environment.emplace_back("LOCALAPPDATA", user_data.path().string());
  for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
  const game::EnvLookup lookup = platform::env_lookup;
  static SystemClock clock;
  const auto runtime = std::make_shared<engines::EngineRuntime>(engines::EngineRuntime::Parts{
      .clock = clock,
      .engine_data = engines::engine_data_item_read(
          {_binary_engine_data_bin_start, _binary_engine_data_bin_end}),
      .engine_data_root = engines::engine_data_root_pick(lookup),
      .models = {.model = {_binary_gm_model_bin_start, _binary_gm_model_bin_end},
                 .package = {_binary_gm_package_bin_start, _binary_gm_package_bin_end}}});
  const Path runtime_folder = rig.velmor.models_folder().parent_path();
  const engines::EngineHooksPair hooks =
      engines::engine_hooks_start(runtime, lookup, rig.velmor.folder(), runtime_folder);

  const auto grand_live = engines::career_learned_player(hooks.grand_live);
  print_p99(
      "learned_decision_p99_ms_live",
      learned_turn_times(
          kGrandLive, [&] { grand_live->career_begin(); },
          [&](const DynValue& state) { return grand_live->decide_turn(state, {}).has_value(); }),
      2);
  const auto grand_masters = engines::career_engine_hooks(hooks.grand_masters);
  print_p99("learned_decision_p99_ms_gm24",
            learned_turn_times(
                kGrandMasters, [&] { grand_masters->career_begin(); },
                [&](const DynValue& state) {
                  const auto pick = grand_masters->turn_command(state, {});
                  return pick && pick->reason.starts_with("GM-24");
                }),
            20);
}

int run() {
  Rig rig;
  if (!rig.start_signed_in()) throw runtime_error("Velmor did not start signed in");
  measure_learned(rig);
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
  const double p99 = times[times.size() * 99 / 100] * 1000;
  fmt::print("decision_turns {}  # the turns asked of each rule engine\n", times.size());
  fmt::print("decision_median_ms {:.3f}  # no target of its own\n", times[times.size() / 2] * 1000);
  fmt::print("decision_p99_ms {:.3f}  # target at most 2{}\n", p99, p99 <= 2 ? "" : ", MISSED");
  return 0;
}

}  // namespace
}  // namespace velmor::e2e

int main() { return velmor::e2e::run(); }
