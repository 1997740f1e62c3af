// Grand Masters careers in the practice world of the shipped tables, each player on a game of its
// own and the same career numbers of the account: GM-24 as the program ships it (the default
// engine), the first-generation model ("Learned: Classic"), each rule engine, and random play. The
// careers of one number share their dice, so the figures are paired by career. The time GM-24
// takes to build the state of a decision is measured in this process, over practice careers
// seen as the program sees them.
//
//   grand_masters_bench        VELMOR_BENCH_SEEDS sets how many careers each player plays (50)
//
// GM-24's margin over the best rule engine of each career comes with its 95% interval
// (gm24_vs_rules_rank_diff_lo and _hi); each career's scores go to the standard error.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "core/files/files.h"
#include "core/json/json.h"
#include "e2e/support/practice_setup.h"
#include "engines/grand_masters_model/gm_package.h"
#include "fit_gm24/gm24_play.h"
#include "practice/support/player.h"

namespace velmor::e2e {
namespace {

constexpr int kGrandMasters = 5;
constexpr std::string_view kRuleEngines[] = {"v2", "eclipse", "galaxy"};
// The reasons of GM-24's and the first-generation model's own decisions begin so.
constexpr std::string_view kGm24Reason = "GM-24: ";
constexpr std::string_view kClassicReason = "Learned GM engine [";
// The careers over which a state build is timed.
constexpr u64 kTimedCareers = 4;
constexpr u64 kTimedFirstCareer = 9101;

enum class Engine { Gm24, Classic, Rules };

// What a career did besides its score, from the game's ledger.
struct CareerDeeds {
  size_t skills = 0, races = 0, wins = 0, wisdom = 0;
};

struct Played {
  std::vector<double> scores;  // by career
  std::vector<CareerDeeds> deeds;
  int completed = 0;
  int command_turns = 0;
  int model_turns = 0;

  double mean() const {
    double total = 0;
    for (const double score : scores) total += score;
    return total / static_cast<double>(std::max<size_t>(scores.size(), 1));
  }
  double goals() const {
    return static_cast<double>(completed) / static_cast<double>(std::max<size_t>(scores.size(), 1));
  }
};

class Rig : public PracticeTest {
 public:
  void TestBody() override {}

  // Careers 1..careers on one account; `rules` names the rule engine of the Rules player.
  Played play(int careers, Engine engine, std::optional<std::string_view> rules = std::nullopt) {
    if (engine == Engine::Rules) velmor.rules_play_learned_scenarios();
    if (engine == Engine::Classic) {
      write_file_atomic(velmor.models_folder() / "engines.json", R"({
  "grand-masters": {"engine": "builtin", "previous": {"engine": "builtin-v2"}}
})");
    }
    const std::string_view reason = engine == Engine::Classic ? kClassicReason : kGm24Reason;
    if (!start_signed_in()) throw runtime_error("Velmor did not start signed in");
    const std::string preset = fmt::format("Bench {}", rules.value_or("v2"));
    velmor.post(
        "/api/presets",
        {{"preset", DynObject{{"name", preset}, {"training_engine", rules.value_or("v2")}}}});
    velmor.post("/api/settings/scenario", {{"scenario_id", kGrandMasters}});
    Played played;
    CareerDeeds before;
    for (int career = 1; career <= careers; ++career) {
      game.control("account", DynObject{{"tp", 100000}});
      const DynValue answer =
          velmor
              .post("/api/career/run",
                    run_request({{"preset_name", preset}, {"scenario_id", kGrandMasters}}))
              .json;
      if (!answer["success"].truthy()) throw runtime_error("refused run: " + json_dumps(answer));
      if (!run_ends()) throw runtime_error("the run did not end");
      const DynValue finished = game.deeds("career_finished").back();
      played.scores.push_back(static_cast<double>(py_int(finished["amount"])));
      played.completed += finished["note"] == "completed" ? 1 : 0;
      const CareerDeeds now = deeds_so_far();
      played.deeds.push_back({now.skills - before.skills, now.races - before.races,
                              now.wins - before.wins, now.wisdom - before.wisdom});
      before = now;
      const DynValue trace = velmor.get("/api/career/decision-trace/latest").json;
      for (const DynValue& row : trace["rows"].items()) {
        if (row["action"].text() != "command") continue;
        ++played.command_turns;
        played.model_turns += row["reason"].text().starts_with(reason) ? 1 : 0;
      }
    }
    return played;
  }

  CareerDeeds deeds_so_far() const {
    const DynArray races = game.deeds("race_run");
    return {game.deeds("skill_bought").size(), races.size(),
            static_cast<size_t>(std::ranges::count_if(
                races, [](const DynValue& race) { return py_int(race["amount"]) == 1; })),
            game.deeds("spirit_used").size()};
  }
};

std::string deeds_text(const CareerDeeds& deeds) {
  return fmt::format("skills {}, races {} won {}, wisdom {}", deeds.skills, deeds.races, deeds.wins,
                     deeds.wisdom);
}

Played play_randomly(int careers) {
  Played played;
  ManualClock clock;
  practice::Game game(1, clock);
  for (int career = 1; career <= careers; ++career) {
    game.account().careers_started = career - 1;
    game.account().tp = practice::kMaxTp;
    practice::Player player(game, practice::PlayStyle::Random);
    player.start(kGrandMasters);
    played.completed += player.play_out() ? 1 : 0;
    played.scores.push_back(game.ledger().of(practice::Deed::CareerFinished).back().amount);
  }
  return played;
}

// The 99th percentile of GM-24's state builds on practice careers played by its package.
double state_build_p99_ms() {
  const auto package = engines::gm_package_parse(
      read_file_bytes(source_folder() / "assets/grand_masters/gm24.refpack"));
  if (!package) throw runtime_error("GM-24's package: " + package.error());
  const TempFolder folder;
  const auto model = fit::gm24_practice_model(1, folder.path());
  std::vector<double> times;
  for (u64 k = 0; k < kTimedCareers; ++k) {
    const fit::Gm24Career career = fit::gm24_career_play(*model, 1, kTimedFirstCareer + k,
                                                         fit::Gm24Mover::Policy, &package->network);
    times.insert(times.end(), career.state_build_ms.begin(), career.state_build_ms.end());
  }
  std::ranges::sort(times);
  return times.empty() ? 0 : times[std::min(times.size() - 1, times.size() * 99 / 100)];
}

// A mean with its 95% interval, by the normal approximation over the careers.
struct Interval {
  double mean = 0, low = 0, high = 0;
};

Interval mean_interval(const std::vector<double>& values) {
  constexpr double kNormal95 = 1.96;
  const auto n = static_cast<double>(values.size());
  if (values.empty()) return {};
  double mean = 0;
  for (const double value : values) mean += value / n;
  double squares = 0;
  for (const double value : values) squares += (value - mean) * (value - mean);
  const double spread = values.size() > 1 ? std::sqrt(squares / (n - 1) / n) : 0;
  return {mean, mean - kNormal95 * spread, mean + kNormal95 * spread};
}

void print(std::string_view name, double value, int digits = 2) {
  fmt::print("{} {:.{}f}\n", name, value, digits);
  std::fflush(stdout);
}

}  // namespace
}  // namespace velmor::e2e

int main() {
  using namespace velmor::e2e;
  const char* wanted = std::getenv("VELMOR_BENCH_SEEDS");
  const int careers = wanted ? std::atoi(wanted) : 50;

  const Played gm24 = Rig().play(careers, Engine::Gm24);
  print("play_gm24_masters_rank", gm24.mean(), 0);
  print("play_gm24_masters_goals", gm24.goals());
  const Played classic = Rig().play(careers, Engine::Classic);
  print("play_classic_masters_rank", classic.mean(), 0);
  print("play_classic_masters_goals", classic.goals());
  std::map<std::string_view, Played> rules;
  for (const std::string_view engine : kRuleEngines) {
    rules[engine] = Rig().play(careers, Engine::Rules, engine);
    print(fmt::format("play_{}_masters_rank", engine), rules[engine].mean(), 0);
    print(fmt::format("play_{}_masters_goals", engine), rules[engine].goals());
  }
  const Played random = play_randomly(careers);
  print("play_random_masters_rank", random.mean(), 0);
  print("play_random_masters_goals", random.goals());

  // GM-24 against the best rule engine of each career, and which engine that was (to stderr).
  std::vector<double> margins;
  int wins = 0;
  for (size_t k = 0; k < gm24.scores.size(); ++k) {
    double best_rule = 0;
    std::string_view best_engine;
    for (const auto& [engine, played] : rules) {
      if (played.scores[k] > best_rule)
        std::tie(best_rule, best_engine) = std::pair(played.scores[k], engine);
    }
    margins.push_back(gm24.scores[k] - best_rule);
    wins += gm24.scores[k] > best_rule ? 1 : 0;
    fmt::print(stderr,
               "career {}: GM-24 {:.0f} ({}); best rule engine {} {:.0f} ({}); Classic {:.0f}\n",
               k + 1, gm24.scores[k], deeds_text(gm24.deeds[k]), best_engine, best_rule,
               deeds_text(rules[best_engine].deeds[k]), classic.scores[k]);
  }
  const Interval margin = mean_interval(margins);
  print("gm24_vs_rules_rank", margin.mean, 1);
  print("gm24_vs_rules_rank_diff_lo", margin.low, 1);
  print("gm24_vs_rules_rank_diff_hi", margin.high, 1);
  print("gm24_vs_rules_wins", wins / static_cast<double>(std::max<size_t>(margins.size(), 1)));
  print("gm24_turns_decided",
        gm24.model_turns / static_cast<double>(std::max(gm24.command_turns, 1)));
  print("gm_classic_vs_random_rank", classic.mean() - random.mean(), 0);
  print("gm_state_build_p99_ms", state_build_p99_ms(), 1);
}
