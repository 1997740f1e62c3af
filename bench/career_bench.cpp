// The real program against the practice game: what a career costs it, what it holds after many,
// how quickly it starts and answers, and how well each engine plays beside random moves.
//
//   career_bench [start | idle | career | memory | memory_same_box | status | dailies_status |
//                 throughput | play]...
//
// In Grand Live the built-in learned engine plays the same seeds and trainee as the rule engines
// (v2, eclipse and galaxy with advanced rules and the rules selected). Its targets:
// play_learned_live_rank above every play_<engine>_live_rank, and play_learned_live_goals at
// least the best play_<engine>_live_goals.
//
// VELMOR_BENCH_SEEDS sets how many seeds the comparison of the engines plays (50),
// VELMOR_BENCH_SCENARIO plays only the scenario of that name ("live", say) in it, and
// VELMOR_BENCH_WRAPPER a command to run the program under, such as
// "valgrind --tool=callgrind --callgrind-out-file=/tmp/velmor.%p".

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "app/launch.h"
#include "core/crypto/crypto.h"
#include "core/json/json.h"
#include "core/text/text.h"
#include "e2e/support/practice_setup.h"
#include "practice/support/player.h"
#include "web/http/http_server.h"

namespace velmor::e2e {
namespace {

// By scenario id, from 1.
constexpr std::string_view kScenarioNames[] = {"ura", "unity", "live", "mant", "masters"};
constexpr int kScenarios = std::size(kScenarioNames);
constexpr std::string_view kEngines[] = {"v2", "eclipse", "galaxy"};
constexpr int kGrandLive = 3;
constexpr int kCpuCareers = 3;
constexpr int kEarlyCareers = 20;
constexpr int kLateCareers = 200;
constexpr double kIdleSeconds = 10;
constexpr double kLoadSeconds = 5;
constexpr std::string_view kStatusRoute = "/api/ui2/status";

// The program under test, with the fixture's helpers in reach.
class Rig : public PracticeTest {
 public:
  explicit Rig(int seed = 1) : PracticeTest(seed) {}
  void TestBody() override {}

  using PracticeTest::game;
  using PracticeTest::run_request;
  using PracticeTest::runner;
  using PracticeTest::sign_in;
  using PracticeTest::velmor;

  void start() {
    if (const char* wrapper = std::getenv("VELMOR_BENCH_WRAPPER")) wrap(wrapper);
    if (!start_signed_in()) throw runtime_error("Velmor did not start signed in");
  }
  // Starts the program under another, such as a profiler, that is given its command line.
  void wrap(std::string_view wrapper) {
    const Path program = velmor.file();
    std::filesystem::rename(program, program.string() + ".bin");
    write_text_file(program, fmt::format("#!/bin/sh\nexec {} \"$0.bin\" \"$@\"\n", wrapper));
    std::filesystem::permissions(program, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
  }
  void plenty_of_tp() const { game.control("account", DynObject{{"tp", 100000}}); }

  // Plays careers to the end of the run; false when it did not end in time.
  void run(const DynObject& changes) const {
    plenty_of_tp();
    const DynValue answer = velmor.post("/api/career/run", run_request(changes)).json;
    if (!answer["success"].truthy()) throw runtime_error("refused run: " + json_dumps(answer));
    if (!run_ended()) throw runtime_error("the run did not end");
  }

  // As a dashboard would see it, which looks twice a second; a quicker look would be most of what
  // the program does.
  bool run_ended() const {
    constexpr double kLook = 0.5;
    constexpr int kLooks = 600;
    for (int look = 0; look < kLooks; ++look) {
      const DynValue status = runner();
      if (!status["loop_active"].truthy() && !status["runner"]["running"].truthy()) return true;
      SystemClock().sleep(kLook);
    }
    return false;
  }
};

// From /proc: the seconds of processor time of a process or thread, and resident megabytes.
double cpu_seconds_of(const Path& stat_file) {
  const std::string stat = read_text_file(stat_file);
  const auto fields = py_str_split(stat.substr(stat.rfind(')') + 2));
  // utime and stime are the 14th and 15th fields, the 12th and 13th after the name and state.
  const double ticks = py_float_parse(fields.at(11)) + py_float_parse(fields.at(12));
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The threads that wake on the clock: the watch looks for an update of master.mdb every minute,
// the schedule ticks every 30 seconds. On a clock that runs 2,000 times too fast they wake 33 and
// 67 times a second, which they never do beside a real career.
constexpr std::string_view kClockPollers[] = {"velmor-mdb-watc", "schedule-tick"};

// The whole process, but for the pollers when its clock runs fast.
double cpu_seconds(int pid, bool fast_clock = true) {
  double seconds = cpu_seconds_of(fmt::format("/proc/{}/stat", pid));
  if (!fast_clock) return seconds;
  const Path tasks = fmt::format("/proc/{}/task", pid);
  // A thread may end between the listing and the reading of its files.
  for (const Path& task : platform::list_folder(tasks)) {
    const auto name = attempt([&] { return read_text_file(task / "comm"); });
    if (!name || std::ranges::find(kClockPollers, str_trim(*name)) == std::end(kClockPollers)) {
      continue;
    }
    if (const auto poller = attempt([&] { return cpu_seconds_of(task / "stat"); }))
      seconds -= *poller;
  }
  return seconds;
}

double resident_mb(int pid) {
  for (const std::string_view line :
       py_splitlines(read_text_file(fmt::format("/proc/{}/status", pid)))) {
    if (line.starts_with("VmRSS:")) return py_float_parse(py_str_split(line).at(1)) / 1024;
  }
  throw runtime_error("no VmRSS");
}

double percentile(std::vector<double> values, double share) {
  std::ranges::sort(values);
  return values.at(std::min(values.size() - 1, static_cast<size_t>(share * values.size())));
}

double now() {
  static const SystemClock clock;
  return clock.monotonic();
}

// The line with its target beside it, after a "#" so that the line still reads as `name value`;
// a figure beyond its target says so, and a note says what the figure leaves out.
void print(std::string_view name, double value, int digits, double at_most,
           std::string_view note = "") {
  fmt::print("{} {:.{}f}  # target at most {}{}{}{}\n", name, value, digits, at_most,
             value <= at_most ? "" : ", MISSED", note.empty() ? "" : "; ", note);
  std::fflush(stdout);
}

void measure_start() {
  Rig rig;
  rig.start();
  if (rig.velmor.stop() != 0) throw runtime_error("Velmor did not stop");
  const double begun = now();
  if (!rig.velmor.start()) throw runtime_error("Velmor did not start again");
  if (!eventually([&] { return rig.velmor.get("/").status == 200; })) {
    throw runtime_error("no first page");
  }
  print("start_ms", (now() - begun) * 1000, 0, 500);
}

// Waits on the machine's own clock, as an idle program would.
void measure_idle() {
  Rig rig;
  std::erase_if(rig.velmor.environment,
                [](const auto& entry) { return entry.first == app::kClockRateVariable; });
  rig.start();
  SystemClock().sleep(2);  // the start's own work settles
  const int pid = rig.velmor.process().id();
  const double before = cpu_seconds(pid, false);
  SystemClock().sleep(kIdleSeconds);
  print("idle_cpu_percent", (cpu_seconds(pid, false) - before) / kIdleSeconds * 100, 2, 0.5);
}

void measure_career() {
  Rig rig;
  rig.start();
  const int pid = rig.velmor.process().id();
  std::vector<double> seconds;
  for (int career = 0; career < kCpuCareers; ++career) {
    const double before = cpu_seconds(pid);
    rig.run({{"save_report", true}});
    seconds.push_back(cpu_seconds(pid) - before);
  }
  print("career_cpu_s", percentile(seconds, 0.5), 2, 0.3,
        "without the master.mdb watch and the schedule's tick, which the 2000x clock wakes 33 "
        "and 67 times a second");
  // A profiler writes its findings as the program ends.
  rig.velmor.stop(600);
}

void measure_memory() {
  Rig rig;
  rig.start();
  const int pid = rig.velmor.process().id();
  rig.run({{"dev_mode", true}, {"dev_run_limit", kEarlyCareers}});
  const double early = resident_mb(pid);
  rig.run({{"dev_mode", true}, {"dev_run_limit", kLateCareers - kEarlyCareers}});
  const double late = resident_mb(pid);
  print("rss_mb", late, 1, 80);
  print("rss_growth", late / early, 2, 1.1,
        "the account's box gains a veteran a career, which the program holds: see "
        "rss_growth_same_box");
}

// The same careers, but after each kEarlyCareers more the account's box of veterans is taken back
// to what it held after the first kEarlyCareers, so that both readings are of a program that holds
// a box of one size: what grows then is the program's own.
void measure_memory_same_box() {
  Rig rig;
  rig.start();
  const int pid = rig.velmor.process().id();
  const auto careers = [&] { rig.run({{"dev_mode", true}, {"dev_run_limit", kEarlyCareers}}); };
  careers();
  const double early = resident_mb(pid);
  DynArray kept;
  const DynValue home = rig.game.control("account", DynObject{});
  for (const DynValue& veteran : home["trained_chara"].items()) {
    if (const auto id = veteran["trained_chara_id"].as_int()) kept.push_back(*id);
  }
  for (int done = kEarlyCareers; done < kLateCareers; done += kEarlyCareers) {
    careers();
    rig.game.control("account", DynObject{{"veterans_kept", kept}});
    // A sign-in lets the program read the box as it now is.
    if (!rig.sign_in()["success"].truthy()) throw runtime_error("the sign-in after a trim failed");
    if (!eventually([&] { return !rig.run_request()["parent_id_1"].is_null(); })) {
      throw runtime_error("no parents after a trim");
    }
  }
  print("rss_growth_same_box", resident_mb(pid) / early, 2, 1.1,
        fmt::format("the box held at {} veterans", kept.size()));
}

// Polls the status as a dashboard would while a career runs, one request after another.
void measure_status_in_career() {
  Rig rig;
  rig.start();
  rig.plenty_of_tp();
  const DynValue answer = rig.velmor.post("/api/career/run", rig.run_request()).json;
  if (!answer["success"].truthy()) throw runtime_error("refused run");
  std::vector<double> times;
  const auto running = [&] {
    const DynValue status = rig.runner();
    return status["loop_active"].truthy() || status["runner"]["running"].truthy();
  };
  while (running()) {
    const double begun = now();
    if (rig.velmor.get(kStatusRoute).status != 200) throw runtime_error("status failed");
    times.push_back(now() - begun);
  }
  print("status_p99_ms", percentile(times, 0.99) * 1000, 2, 5);
}

// The same during a dailies run of every chore.
void measure_status_in_dailies() {
  Rig rig;
  rig.start();
  const DynValue answer = rig.velmor
                              .post("/api/dailies/run", {{"team_trials", true},
                                                         {"daily_races", true},
                                                         {"legend_races", true},
                                                         {"daily_shop", true}})
                              .json;
  if (!answer["success"].truthy()) throw runtime_error("refused dailies run");
  std::vector<double> times;
  do {
    const double begun = now();
    if (rig.velmor.get(kStatusRoute).status != 200) throw runtime_error("status failed");
    times.push_back(now() - begun);
  } while (rig.velmor.get("/api/dailies/status").json["running"].truthy());
  print("status_p99_ms_dailies", percentile(times, 0.99) * 1000, 2, 5);
}

// Requests a second that wrk reaches over `seconds`, on as many connections as a few dashboards.
double requests_per_second(int port, std::string_view target) {
  const auto output = platform::run_captured(
      {.args = {"wrk", "-t1", "-c4", fmt::format("-d{}s", static_cast<int>(kLoadSeconds)),
                fmt::format("http://127.0.0.1:{}{}", port, target)}},
      "", kLoadSeconds + 30);
  for (const std::string_view line : py_splitlines(output.out)) {
    if (line.starts_with("Requests/sec:")) return py_float_parse(py_str_split(line).at(1));
  }
  throw runtime_error("wrk said: " + output.out + output.err);
}

constexpr std::string_view kNginxConfig = R"(
worker_processes 1;
daemon off;
pid {folder}/nginx.pid;
error_log {folder}/error.log;
events {{ worker_connections 64; }}
http {{
  access_log off;
  client_body_temp_path {folder};
  proxy_temp_path {folder};
  fastcgi_temp_path {folder};
  uwsgi_temp_path {folder};
  scgi_temp_path {folder};
  server {{
    listen 127.0.0.1:{port};
    location / {{ root {folder}/root; default_type application/json; }}
  }}
}}
)";

void measure_status_throughput() {
  Rig rig;
  rig.start();
  const web::Answer status = rig.velmor.get(kStatusRoute);
  const TempFolder folder;
  folder.write("root/api/ui2/status", status.body);
  const int port = web::HttpServer(0).port();
  const Path config = folder.write(
      "nginx.conf", fmt::format(kNginxConfig, fmt::arg("folder", folder.path().string()),
                                fmt::arg("port", port)));
  platform::ChildProcess nginx({.args = {"nginx", "-c", config.string(), "-e", "stderr"}},
                               folder / "output.txt");
  const auto answers = [&] {
    return attempt([&] { return web::send_over_http(port, {.target = "/"}); }).has_value();
  };
  if (!eventually(answers)) {
    throw runtime_error("nginx did not start: " + folder.read("output.txt"));
  }
  const double ours = requests_per_second(rig.velmor.port(), kStatusRoute);
  const double theirs = requests_per_second(port, kStatusRoute);
  const double ratio = ours / theirs;
  fmt::print("status_vs_nginx {:.2f}  # target at least 0.2{}\n", ratio,
             ratio >= 0.2 ? "" : ", MISSED");
}

// The mean rank score of a scenario's careers, and how many met every goal.
struct Tally {
  double score = 0;
  int completed = 0;
  int careers = 0;
  std::vector<double> by_seed;  // each career's rank score, in the order of the seeds

  void add(i64 rank_score, bool all_goals) {
    score += static_cast<double>(rank_score);
    by_seed.push_back(static_cast<double>(rank_score));
    completed += all_goals ? 1 : 0;
    ++careers;
  }
  double mean() const { return score / std::max(careers, 1); }
  double goals() const { return static_cast<double>(completed) / std::max(careers, 1); }

  // With the rank and goals that this player is to beat, or reach, when it has such a target.
  void print(std::string_view player, int scenario, std::optional<Tally> rank_above = {},
             std::optional<Tally> goals_at_least = {}, std::string_view whose = "") const {
    const std::string_view name = kScenarioNames[scenario - 1];
    const auto target = [&](std::string_view kind, bool met, double value, int digits) {
      return fmt::format("  # target {} {}'s {:.{}f}{}", kind, whose, value, digits,
                         met ? "" : ", MISSED");
    };
    fmt::print("play_{}_{}_rank {:.0f}{}\n", player, name, mean(),
               rank_above ? target("above", mean() > rank_above->mean(), rank_above->mean(), 0)
                          : "  # no target of its own");
    fmt::print("play_{}_{}_goals {:.2f}{}\n", player, name, goals(),
               goals_at_least ? target("at least", goals() >= goals_at_least->goals(),
                                       goals_at_least->goals(), 2)
                              : "  # no target of its own");
    std::fflush(stdout);
  }
};

using Tallies = std::map<int, Tally>;

// Student's t for a two-sided 95% interval, by the Cornish-Fisher expansion: within 0.002 of the
// table from 5 degrees of freedom on.
double t_quantile_95(int degrees) {
  constexpr double z = 1.959964;
  const double n = degrees;
  return z + (z * z * z + z) / (4 * n) +
         (5 * std::pow(z, 5) + 16 * z * z * z + 3 * z) / (96 * n * n);
}

// The mean difference of the learned engine's rank score over the rule engine's on the same seeds,
// with its 95% interval: the learned engine beats the rules only when the whole interval lies
// above 0.
void print_paired_difference(std::string_view engine, const Tally& learned, const Tally& rules) {
  const size_t seeds = std::min(learned.by_seed.size(), rules.by_seed.size());
  if (seeds < 2) return;
  std::vector<double> differences;
  for (size_t seed = 0; seed < seeds; ++seed) {
    differences.push_back(learned.by_seed[seed] - rules.by_seed[seed]);
  }
  double mean = 0;
  for (const double difference : differences) mean += difference;
  mean /= static_cast<double>(seeds);
  double squares = 0;
  for (const double difference : differences) squares += (difference - mean) * (difference - mean);
  const double error =
      std::sqrt(squares / static_cast<double>(seeds - 1) / static_cast<double>(seeds));
  const double half = t_quantile_95(static_cast<int>(seeds) - 1) * error;
  const std::string name = fmt::format("play_learned_vs_{}_live_rank", engine);
  const bool above = mean - half > 0;
  fmt::print(
      "{}_diff {:.0f}  # no target of its own\n"
      "{}_diff_lo {:.0f}  # target above 0, for the claim of beating it{}\n"
      "{}_diff_hi {:.0f}  # the 95% interval's top{}\n",
      name, mean, name, mean - half, above ? "" : ", MISSED", name, mean + half,
      above ? "" : ": the interval does not lie above 0, no claim of beating it");
  std::fflush(stdout);
}

// Whether the comparison plays the scenario: all of them, unless VELMOR_BENCH_SCENARIO names one.
bool scenario_played(int scenario) {
  const char* only = std::getenv("VELMOR_BENCH_SCENARIO");
  return only == nullptr || kScenarioNames[scenario - 1] == only;
}

void play_randomly(int seeds, Tallies& tallies) {
  for (int seed = 1; seed <= seeds; ++seed) {
    for (int scenario = 1; scenario <= kScenarios; ++scenario) {
      if (!scenario_played(scenario)) continue;
      ManualClock clock;
      practice::Game game(seed, clock);
      practice::Player player(game, practice::PlayStyle::Random);
      player.start(scenario);
      const bool all_goals = player.play_out();
      tallies[scenario].add(game.ledger().of(practice::Deed::CareerFinished).back().amount,
                            all_goals);
    }
  }
}

// One career of the scenario under the preset: its result goes into the tally, and every decision
// of it into `signature`.
void career_tally(const Rig& rig, const std::string& preset, int scenario, Tally& tally,
                  std::string& signature) {
  // A run plays the scenario that the dashboard has selected, whatever the request names.
  const DynValue selected =
      rig.velmor.post("/api/settings/scenario", {{"scenario_id", scenario}}).json;
  if (selected["scenario_id"] != scenario)
    throw runtime_error("scenario not selected: " + json_dumps(selected));
  rig.run({{"preset_name", preset}, {"scenario_id", scenario}});
  const DynValue started = rig.game.deeds("career_started").back();
  if (started["amount"] != scenario)
    throw runtime_error("another scenario was played: " + json_dumps(started));
  const DynValue finished = rig.game.deeds("career_finished").back();
  tally.add(py_int(finished["amount"]), finished["note"] == "completed");
  const DynValue trace = rig.velmor.get("/api/career/decision-trace/latest").json;
  for (const DynValue& row : trace["rows"].items()) {
    signature =
        sha256_hex(signature + json_dumps(DynArray{row["turn"], row["action"], row["reason"]}));
  }
}

// Each seed and engine gets a game and a program of their own, so that no engine inherits what
// another left on the account. Folds every decision of every career into `signature`.
void play_with_engine(std::string_view engine, int seeds, Tallies& tallies,
                      std::string& signature) {
  const std::string preset = fmt::format("Bench {}", engine);
  for (int seed = 1; seed <= seeds; ++seed) {
    Rig rig(seed);
    rig.velmor.rules_play_learned_scenarios();
    rig.start();
    rig.velmor.post("/api/presets",
                    {{"preset", DynObject{{"name", preset}, {"training_engine", engine}}}});
    for (int scenario = 1; scenario <= kScenarios; ++scenario) {
      if (scenario_played(scenario))
        career_tally(rig, preset, scenario, tallies[scenario], signature);
    }
  }
}

// Grand Live with the default engine choice: the built-in learned engine.
void play_learned_live(int seeds, Tally& tally, std::string& signature) {
  const std::string preset = "Bench learned";
  for (int seed = 1; seed <= seeds; ++seed) {
    Rig rig(seed);
    rig.start();
    rig.velmor.post("/api/presets", {{"preset", DynObject{{"name", preset}}}});
    career_tally(rig, preset, kGrandLive, tally, signature);
  }
}

void measure_play() {
  const char* wanted = std::getenv("VELMOR_BENCH_SEEDS");
  const int seeds = wanted ? std::atoi(wanted) : 50;
  Tallies random;
  play_randomly(seeds, random);
  for (const auto& [scenario, tally] : random) tally.print("random", scenario);
  std::string signature;
  std::map<std::string_view, Tally> live_by_engine;
  // The rule engine with the best rank in Grand Live, and the one with the most goals met.
  Tally best_rank;
  Tally best_goals;
  for (const std::string_view engine : kEngines) {
    Tallies tallies;
    play_with_engine(engine, seeds, tallies, signature);
    for (const auto& [scenario, tally] : tallies) {
      tally.print(engine, scenario, random[scenario], {}, "random play");
    }
    live_by_engine[engine] = tallies[kGrandLive];
    if (tallies[kGrandLive].mean() > best_rank.mean()) best_rank = tallies[kGrandLive];
    if (tallies[kGrandLive].goals() > best_goals.goals()) best_goals = tallies[kGrandLive];
  }
  // Kept out of the signature, which a refit of the built-in pack would change.
  if (!scenario_played(kGrandLive)) return;
  Tally learned;
  std::string learned_signature;
  play_learned_live(seeds, learned, learned_signature);
  learned.print("learned", kGrandLive, best_rank, best_goals, "the best rule engine");
  for (const std::string_view engine : kEngines) {
    print_paired_difference(engine, learned, live_by_engine[engine]);
  }
  // The signature covers every scenario's decisions, so a comparison of one scenario prints none.
  if (std::getenv("VELMOR_BENCH_SCENARIO") != nullptr) return;
  fmt::print("decision_signature {}  # no target: it moves only when a rule decision does\n",
             signature.substr(0, 16));
}

}  // namespace
}  // namespace velmor::e2e

// With names, such as "start" or "play", only those measures are taken.
int main(int argc, char** argv) {
  using namespace velmor::e2e;
  const std::pair<std::string_view, void (*)()> measures[] = {
      {"start", measure_start},
      {"idle", measure_idle},
      {"career", measure_career},
      {"memory", measure_memory},
      {"memory_same_box", measure_memory_same_box},
      {"status", measure_status_in_career},
      {"dailies_status", measure_status_in_dailies},
      {"throughput", measure_status_throughput},
      {"play", measure_play}};
  const std::vector<std::string_view> wanted(argv + 1, argv + argc);
  for (const auto& [name, measure] : measures) {
    if (wanted.empty() || std::ranges::find(wanted, name) != wanted.end()) measure();
  }
}
