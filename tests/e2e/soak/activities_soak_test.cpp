// The dailies over several game days and Independent Training to its banking, with the program
// killed at random moments of each. By the practice game's ledger: every chore once per game day,
// nothing drawn, claimed or exchanged twice, no carats or TP spent that the settings keep, and
// every banked session recorded once.
//
// The size comes from the environment, so that scripts/soak can run the long version of this:
//   VELMOR_SOAK_DAYS            game days of dailies (2)
//   VELMOR_SOAK_SESSIONS        Independent Training sessions to bank (2)
// and the seed and the kills of each day and of the sessions, as activities_soak.h says.
#include <map>
#include <set>

#include "core/json/json.h"
#include "e2e/soak/activities_soak.h"

namespace velmor::e2e {
namespace {

using testing::IsEmpty;

// Noon US Eastern (summer time) on 2026-03-17; each later day starts the game at its own noon.
constexpr double kFirstNoon = 1773763200;
constexpr double kDay = 86400;
// The 11:00 ET reset, an hour before each noon.
constexpr double kFirstReset = kFirstNoon - 3600;
// Slow enough that a day's runs and restarts all fall before the next reset.
constexpr int kDailiesClockRate = 500;
constexpr i64 kBannerOff = 30003;
// In seconds of real time.
constexpr double kResumeSeconds = 20;
constexpr int kRunsToSettle = 6;
// A session short beside a kill's restart on the sped-up clock, long beside a turn.
constexpr i64 kSessionSeconds = 8000;
// In seconds of real time.
constexpr double kFilingSeconds = 20;

// What one game day of the practice account holds: the claims, two banners of three (one is off),
// the ticket cap, three limited Legend Races and the permanent one.
const std::map<std::string, size_t> kChoresADay = {
    {"mission_claimed", 3}, {"free_pull_drawn", 2}, {"daily_race_run", 3}, {"legend_race_run", 4}};
// Team Trials spend the full bar of RP in one sitting, and on what comes back while a sitting that
// a kill broke goes on: one RP each two hours of the game's clock.
constexpr size_t kRpBar = 5;
constexpr i64 kRpRefillSeconds = 7200;
// Every deed of a chore, to tell a run that did something from one that did nothing.
constexpr std::string_view kChoreDeeds[] = {
    "present_received",   "mission_claimed", "free_pull_drawn",     "battle_run",
    "daily_race_entered", "daily_race_run",  "legend_race_entered", "legend_race_run",
    "roulette_spun",      "episode_read",    "goods_exchanged",     "item_spent"};
// Chores whose subject is done at most once a game day. Presents come a pressful at a time and
// goods up to their limit, which the game itself refuses beyond.
constexpr std::string_view kOnceASubject[] = {"mission_claimed", "free_pull_drawn"};

class DailiesSoak : public ActivitiesSoak {
 protected:
  DailiesSoak() : ActivitiesSoak(kFirstNoon, kDailiesClockRate) {}

  void press_run() const {
    const DynValue answer = velmor
                                .post("/api/dailies/run", {{"team_trials", true},
                                                           {"daily_races", true},
                                                           {"legend_races", true},
                                                           {"daily_shop", true}})
                                .json;
    EXPECT_EQ(answer["success"], true) << json_dumps(answer);
  }
  bool idle() const { return !velmor.get("/api/dailies/status").json["running"].truthy(); }
  size_t done_so_far() const {
    size_t done = 0;
    for (const std::string_view deed : kChoreDeeds) done += game.deeds(deed).size();
    return done;
  }

  // A run killed part way, then runs until one does nothing more.
  void day_played() {
    game.control("account", DynObject{{"items", DynObject{{"60", 10}}}});
    for (int kill = 0; kill < soak_activity_kills(); ++kill) {
      press_run();
      kill_at_random_moment();
      ASSERT_TRUE(restarted());
    }
    size_t before = 0;
    for (int run = 0; run < kRunsToSettle; ++run) {
      before = done_so_far();
      press_run();
      ASSERT_TRUE(eventually([&] { return idle(); }, kRunSeconds));
      if (done_so_far() == before) return;
    }
    FAIL() << "every run still did something: "
           << json_dumps(velmor.get("/api/dailies/status").json);
  }
};

i64 game_day_of(const DynValue& entry) {
  return static_cast<i64>((py_int(entry["at"]) - kFirstReset) / kDay);
}

TEST_F(DailiesSoak, EachChoreOnceAGameDayAcrossKills) {
  const i64 days = from_environment("VELMOR_SOAK_DAYS", 2);
  ASSERT_TRUE(start_signed_in());
  ASSERT_EQ(velmor.post("/api/dailies/free_pulls", {{"free_pulls_off", DynArray{kBannerOff}}})
                .json["success"],
            true);
  for (i64 day = 0; day < days; ++day) {
    if (day > 0) {
      ASSERT_TRUE(velmor.stop().has_value());
      game.restart(kFirstNoon + static_cast<double>(day) * kDay);
      game.clock_into(velmor);
      ASSERT_TRUE(start_signed_in());
    }
    ASSERT_NO_FATAL_FAILURE(day_played()) << "seed " << soak_seed() << " day " << day;
  }

  std::map<std::pair<std::string, i64>, size_t> a_day;
  std::map<i64, std::pair<i64, i64>> battles_between;  // The first and last battle of each day.
  std::set<std::tuple<std::string, i64, i64>> subjects;
  std::vector<std::string> twice;
  const DynValue ledger = game.control("ledger");
  for (const DynValue& entry : ledger.items()) {
    const std::string deed = entry["deed"].text();
    const i64 day = game_day_of(entry);
    ++a_day[{deed, day}];
    if (deed == "battle_run") {
      const i64 at = py_int(entry["at"]);
      battles_between.try_emplace(day, at, at).first->second.second = at;
    }
    if (std::ranges::find(kOnceASubject, deed) != std::end(kOnceASubject) &&
        !subjects.emplace(deed, day, py_int(entry["subject"])).second) {
      twice.push_back(json_dumps(entry));
    }
  }
  EXPECT_THAT(twice, IsEmpty()) << "done twice in one game day";
  for (i64 day = 0; day < days; ++day) {
    for (const auto& [deed, count] : kChoresADay) {
      EXPECT_EQ((a_day[{deed, day}]), count) << deed << " on game day " << day;
    }
    const auto [first, last] = battles_between[day];
    const size_t refilled =
        last > first ? static_cast<size_t>((last - first) / kRpRefillSeconds) + 1 : 0;
    EXPECT_GE((a_day[{"battle_run", day}]), kRpBar) << "the bar not spent on game day " << day;
    EXPECT_LE((a_day[{"battle_run", day}]), kRpBar + refilled) << "game day " << day;
  }
  EXPECT_THAT(game.deeds("carats_spent"), IsEmpty());
  EXPECT_THAT(game.deeds("tp_spent"), IsEmpty());
  // A second claim, draw, buy or refill would be refused by the game. Only reads ever are (the
  // story episode that the game never opens, the Legend Race list once its play is used); a Daily
  // Race notes its entry before it goes out and counts its ticket as the answer comes, so no step
  // of one is refused after a kill. A Legend Race entry may find the race a killed run entered
  // still held, which is then finished, after one refused step when it is of the other kind; the
  // game takes nothing for either. A Team Trials battle set up by a run that a kill or a lost
  // answer stopped before its start is held decided but unstarted: finishing it is tried first,
  // and its replay check and end are refused before it is started and finished; nothing is taken.
  int held_after_kill = 0;
  for (const DynValue& deed : game.deeds("refused")) {
    const std::string note = py_str(deed["note"]);
    if (note.ends_with("legend_race_entry: a legend race is still held") ||
        note.ends_with("legend_race_reflect_item_effect: no legend race waits for items")) {
      ++held_after_kill;
      continue;
    }
    if (note == "team_trials_replay_check: no battle has started" ||
        note == "team_trials_end: no battle has started") {
      continue;
    }
    EXPECT_TRUE(note.starts_with("episode_read:") || note.starts_with("daily_legend_race_list:"))
        << note;
  }
  EXPECT_LE(held_after_kill, 2 * kills_) << "a Legend Race found held without a kill";
  for (const DynValue& pull : game.deeds("free_pull_drawn")) {
    EXPECT_NE(pull["subject"], kBannerOff) << json_dumps(pull);
  }
  std::cout << fmt::format(
      "soak dailies seed {} days {} kills {} chores done {} battles {} legend races held after a "
      "kill {}\n",
      soak_seed(), days, kills_, done_so_far(), game.deeds("battle_run").size(), held_after_kill);
}

class TrainingSoak : public ActivitiesSoak {
 protected:
  TrainingSoak() : ActivitiesSoak(kFirstNoon, kClockRate) {}
  DynValue it_status() const {
    return velmor.get("/api/independent-training/status").json["status"];
  }
  bool running() const { return it_status()["running"].truthy(); }
  i64 banked() const { return std::ssize(game.deeds("idle_banked")); }
  void start_run(i64 sessions) const {
    const DynValue started =
        velmor.post("/api/independent-training/run", {{"max_sessions", sessions}}).json;
    ASSERT_EQ(started["success"], true) << json_dumps(started);
    ASSERT_TRUE(eventually([&] { return running(); }, kRunSeconds));
  }
};

TEST_F(TrainingSoak, EverySessionBankedAndRecordedOnceAcrossKills) {
  const i64 sessions = from_environment("VELMOR_SOAK_SESSIONS", 2);
  const i64 kills = soak_activity_kills();
  ASSERT_TRUE(start_signed_in());
  game.control("idle", DynObject{{"session_seconds", kSessionSeconds}});
  // The game takes a start now and then without its reply ever arriving: the status read finds
  // that session, and nothing is started twice.
  game.plan_faults(DynArray{
      DynObject{{"kind", "lose_reply"}, {"endpoint", "it_start"}, {"times", -1}, {"percent", 30}}});
  ASSERT_EQ(
      velmor.post("/api/selection", {{"selection", training_tab_selection()}}).json["success"],
      true);
  ASSERT_NO_FATAL_FAILURE(start_run(sessions));
  for (i64 kill = 0; kill < kills && banked() < sessions; ++kill) {
    kill_at_random_moment();
    ASSERT_TRUE(restarted());
    // A launch resumes the run it left; one killed between sessions is pressed again by the user.
    if (!eventually([&] { return running(); }, kResumeSeconds) && banked() < sessions) {
      ASSERT_NO_FATAL_FAILURE(start_run(sessions - banked()));
    }
  }
  ASSERT_TRUE(eventually([&] { return !running() && banked() >= sessions; }, 300))
      << json_dumps(it_status());

  EXPECT_EQ(banked(), sessions);
  EXPECT_EQ(std::ssize(game.deeds("idle_started")), sessions) << "a session started twice";
  // The last bank is filed as the run ends, which the game's ledger can show a moment before.
  const auto filed = [&] {
    const DynValue runs = velmor.get("/api/run-history").json["runs"];
    return std::ranges::count_if(runs.items(),
                                 [](const DynValue& run) { return run["mode"] == "independent"; });
  };
  eventually([&] { return filed() >= sessions; }, kFilingSeconds);
  std::set<std::string> recorded;
  const DynValue history = velmor.get("/api/run-history").json;
  for (const DynValue& run : history["runs"].items()) {
    if (run["mode"] != "independent") continue;
    // A session is one run_id, whenever and however it was filed.
    const std::string key = run["run_id"].truthy() ? py_str(run["run_id"]) : json_dumps(run);
    EXPECT_TRUE(recorded.insert(key).second) << "recorded twice: " << json_dumps(run);
  }
  EXPECT_EQ(std::ssize(recorded), sessions) << "every banked session recorded once";
  EXPECT_THAT(game.deeds("carats_spent"), IsEmpty());
  std::cout << fmt::format("soak training seed {} sessions {} kills {}\n", soak_seed(), sessions,
                           kills_);
}

}  // namespace
}  // namespace velmor::e2e
