// Careers in every scenario, played while the game misbehaves on a share of its requests and the
// program is killed at random moments. Nothing may be lost, recorded twice or spent against the
// user's settings.
//
// The size comes from the environment, so that scripts/soak can run the long version of this:
//   VELMOR_SOAK_SEED      the seed of the whole run, and of the practice game (1)
//   VELMOR_SOAK_CAREERS   careers to finish (5)
//   VELMOR_SOAK_KILLS     kills at random moments (2)
//   VELMOR_SOAK_FAULTS    the share of game requests that go wrong, in percent (5; scripts/soak
//                         runs 15)
//   VELMOR_SOAK_LEARNED   1: the learned engines play the scenarios that they play by default (0:
//                         the rules, which a short run can afford)
#include <cmath>
#include <iostream>
#include <map>
#include <random>
#include <set>

#include "core/json/json.h"
#include "core/text/numbers.h"
#include "e2e/support/practice_setup.h"
#include "platform/system.h"

namespace velmor::e2e {
namespace {

using testing::IsEmpty;
using testing::Not;

constexpr int kScenarios = 5;
// A stop that keeps coming back for one career is a fault of its own.
constexpr int kPressesPerCareer = 25;
// In milliseconds of real time: a career of the practice game takes about one second.
constexpr int kLongestWaitBeforeKill = 1500;
// The game's own refusals that a client must be ready for on any request.
constexpr int kTpForACareer = 100;
constexpr int kRoomInTheBox = 3;
constexpr std::string_view kBoxFull = "on Max Capacity or full";
// In seconds of real time: long beside the game's answers, short beside the program's patience.
constexpr double kDelaySeconds = 0.25;
// In seconds of real time.
constexpr double kBootSignInSeconds = 20;
constexpr double kLongestHoldSeconds = 60;
constexpr int kSignInPauseMs = 500;
constexpr std::string_view kBootSignInFailed = "Boot sign-in did not complete";
constexpr int kInjectedCodes[] = {102, 201, 205, 213};
constexpr std::string_view kHookNames[] = {"flaky", "busy", "silent"};
// How often each hook's planned faults come round; past that the hooks answer as they should.
constexpr int kHookFaultRounds = 200;
// The attempts that the default webhook settings allow a report at each target.
constexpr int kAttemptsAReport = 3;
// Reads of the webhook status, a pause apart, that find nothing more happening.
constexpr int kQuietReads = 5;
constexpr int kQuietPauseMs = 200;

struct SoakPlan {
  u64 seed = 1;
  int careers = 5;
  int kills = 2;
  int fault_percent = 5;
  bool learned = false;

  static SoakPlan from_environment() {
    const auto number = [](std::string_view name, i64 fallback) {
      const auto text = platform::env_lookup(name);
      return text ? py_int_parse(*text) : fallback;
    };
    return {.seed = static_cast<u64>(number("VELMOR_SOAK_SEED", 1)),
            .careers = static_cast<int>(number("VELMOR_SOAK_CAREERS", 5)),
            .kills = static_cast<int>(number("VELMOR_SOAK_KILLS", 2)),
            .fault_percent = static_cast<int>(number("VELMOR_SOAK_FAULTS", 5)),
            .learned = number("VELMOR_SOAK_LEARNED", 0) != 0};
  }
};

const SoakPlan& plan() {
  static const SoakPlan plan = SoakPlan::from_environment();
  return plan;
}

// The ways a request goes wrong, each about as often: refused, forbidden, late, answered with
// garbage, applied with its reply lost, applied and refused all the same.
constexpr int kFaultWays = 6;

// The percent of each way, so that about `total` percent of the requests go wrong: the game draws
// each way in turn, and the first that strikes is the request's fault.
std::vector<int> fault_shares(int total) {
  std::vector<int> shares;
  double untouched = 1.0 - total / 100.0;
  for (int way = 0; way < kFaultWays; ++way) {
    // What is left to reach the total, spread over the ways still to come.
    const double share = 1.0 - std::pow(untouched, 1.0 / (kFaultWays - way));
    shares.push_back(static_cast<int>(std::lround(share * 100)));
    untouched /= 1.0 - shares.back() / 100.0;
  }
  return shares;
}

DynArray faults_for_career(std::mt19937_64& dice) {
  const std::vector<int> shares = fault_shares(plan().fault_percent);
  DynArray faults;
  const auto add = [&](std::string_view kind) -> DynObject& {
    faults.push_back(DynObject{{"kind", kind}, {"times", -1}, {"percent", shares[faults.size()]}});
    return *faults.back().as_object();
  };
  add("refuse").set("code", kInjectedCodes[dice() % std::size(kInjectedCodes)]);
  add("http_status").set("code", 403);
  add("delay").set("seconds", kDelaySeconds * kClockRate);
  add("garbage");
  add("lose_reply");
  add("refuse_applied").set("code", kInjectedCodes[dice() % std::size(kInjectedCodes)]);
  return faults;
}

struct Tally {
  int presses = 0;
  int kills = 0;
  int sign_ins_by_hand = 0;
  int rooms_made_by_hand = 0;
  std::map<std::string, int> stops;  // by the reason that the runner gave
};

class Soak : public PracticeTest {
 protected:
  Soak() : PracticeTest(static_cast<int>(plan().seed)), dice_(plan().seed) {}

  void TearDown() override {
    game.plan_faults(DynArray{});
    report(game.control("ledger"));
  }

  void SetUp() override {
    if (!plan().learned) velmor.rules_play_learned_scenarios();
    ASSERT_TRUE(start_signed_in());
    request_ = run_request();
    ASSERT_NO_FATAL_FAILURE(fill_the_box_soon());
    ASSERT_NO_FATAL_FAILURE(report_to_awkward_hooks());
    for (int kill = 0; kill < plan().kills && plan().careers > 0; ++kill) {
      ++kills_in_career_[static_cast<int>(dice_() % plan().careers)];
    }
  }

  // A veteran box that is full within a few careers, and the setting that lets Velmor make room.
  void fill_the_box_soon() {
    velmor.post("/api/settings/veterans", {{"auto_delete_session_on_full", true}});
    const DynValue settings = velmor.get("/api/settings/veterans").json;
    ASSERT_EQ(settings["auto_delete_session_on_full"], true) << py_str(settings);
    i64 veterans = 0;
    const DynValue session = velmor.get("/api/session").json;
    for (const DynValue& parent : session["parents"].items()) {
      if (!parent["_is_guest"].truthy()) ++veterans;
    }
    box_capacity_ = veterans + kRoomInTheBox;
    game.control("account", DynObject{{"veteran_capacity", box_capacity_}});
  }

  // Career reports go to a hook that fails with 5xx now and then, one that enforces 5 posts in 2
  // seconds with a 429, and one that closes the connection without an answer.
  void report_to_awkward_hooks() const {
    DynArray flaky;
    DynArray silent;
    for (int round = 0; round < kHookFaultRounds; ++round) {
      for (const int status : {503, 500, 502}) flaky.push_back(DynObject{{"status", status}});
      for (int pass = 0; pass < 3; ++pass) flaky.push_back(DynObject{{"delay", 0}});
      silent.push_back(DynObject{{"drop", true}});
    }
    const DynObject busy{{"limit", 5}, {"window", 2}, {"form", "json"}};
    game.control(
        "webhooks",
        DynObject{{"hooks",
                   DynArray{DynObject{{"name", "flaky"}, {"kind", "json"}, {"faults", flaky}},
                            DynObject{{"name", "busy"}, {"kind", "json"}, {"rate_limit", busy}},
                            DynObject{{"name", "silent"}, {"kind", "json"}, {"faults", silent}}}}});
    DynArray targets;
    for (const std::string_view name : kHookNames) {
      targets.push_back(DynObject{{"url", game.says("json_hooks") + std::string(name)}});
    }
    const web::Answer answer =
        velmor.post("/api/settings/webhooks", {{"enabled", true}, {"targets", targets}});
    ASSERT_EQ(answer.status, 200) << answer.body;
  }

  // What the user does when every veteran left in the box is one to keep.
  void make_room_by_hand() {
    ++tally_.rooms_made_by_hand;
    box_capacity_ += kRoomInTheBox;
    game.control("account", DynObject{{"veteran_capacity", box_capacity_}});
  }

  // An error, or a career that the game still holds blocked after the state check: the run stops
  // with "blocked state N" as its last action, and the next Run settles the state again.
  static std::string stop_reason(const DynValue& status) {
    if (status["last_error"].truthy()) return py_str(status["last_error"]);
    const std::string action = status["last_action"].truthy() ? py_str(status["last_action"]) : "";
    // The stops that name their reason in the last action alone: a state the program cannot
    // play, and a scenario step that the game kept refusing.
    return action.starts_with("blocked state ") ||
                   action.find(" stuck at turn ") != std::string::npos
               ? action
               : std::string{};
  }

  i64 finished_careers() const { return std::ssize(game.deeds("career_finished")); }

  // Presses Run until the game has seen one more career finished.
  void play_career(int number) {
    const i64 finished_before = finished_careers();
    scenario_ = 1 + number % kScenarios;
    const DynValue chosen =
        velmor.post("/api/settings/scenario", {{"scenario_id", scenario_}}).json;
    ASSERT_EQ(chosen["scenario_id"], scenario_) << py_str(chosen);
    // Careers come faster than TP comes back at this clock rate; a shortage is not what this is
    // about.
    game.control("account", DynObject{{"tp", kTpForACareer}});
    game.plan_faults(faults_for_career(dice_));
    int& kills_left = kills_in_career_[number];
    const int presses = kPressesPerCareer + kills_left;
    for (int press = 0; press < presses; ++press) {
      ++tally_.presses;
      const DynValue answer = velmor.post("/api/career/run", request_).json;
      if (answer["success"].truthy() && kills_left > 0) {
        --kills_left;
        ASSERT_NO_FATAL_FAILURE(kill_and_restart());
        // The kill may have come after the end.
        if (finished_careers() > finished_before) return;
        continue;
      }
      if (!answer["success"].truthy()) {
        ++tally_.stops["refused run: " + py_str(answer["detail"])];
        ASSERT_TRUE(answer["detail"].truthy()) << py_str(answer);
        if (answer["detail"].text().find(kBoxFull) != std::string::npos) make_room_by_hand();
      } else {
        ASSERT_TRUE(run_ends()) << "no end to career " << number << ": " << py_str(runner());
      }
      ASSERT_FALSE(velmor.process().wait_for(0)) << "the program ended by itself";
      if (finished_careers() > finished_before) return;
      const DynValue status = runner()["runner"];
      if (answer["success"].truthy() && !status["finished"].truthy()) {
        const std::string reason = stop_reason(status);
        ASSERT_FALSE(reason.empty()) << "a stop without a reason: " << py_str(status);
        ++tally_.stops[reason];
      }
    }
    FAIL() << "career " << number << " never finished: " << py_str(runner());
  }

  // At a random moment of the career; the faults stay off until the program is back.
  void kill_and_restart() {
    std::this_thread::sleep_for(std::chrono::milliseconds(dice_() % kLongestWaitBeforeKill));
    const size_t recorded = history().size();
    expect_no_crash();
    velmor.process().kill();
    ++tally_.kills;
    game.plan_faults(DynArray{});
    ASSERT_TRUE(velmor.start());
    for (const std::string_view route : {"/api/settings/app", "/api/accounts", "/api/presets"}) {
      const web::Answer answer = velmor.get(route);
      EXPECT_EQ(answer.status, 200) << route << ": " << answer.body;
    }
    EXPECT_GE(history().size(), recorded);
    EXPECT_EQ(velmor.get("/api/settings/scenario").json["scenario_id"], scenario_);
    ASSERT_NO_FATAL_FAILURE(await_session());
    game.plan_faults(faults_for_career(dice_));
  }

  // The start signs in by itself, unless the game held it off; then the user signs in on the page.
  void await_session() {
    const auto signed_in = [&] { return velmor.get("/api/session").json["success"].truthy(); };
    const auto given_up = [&] {
      return velmor.output().find(kBootSignInFailed) != std::string::npos;
    };
    eventually([&] { return given_up() || signed_in(); }, kBootSignInSeconds);
    if (signed_in()) return;
    ++tally_.sign_ins_by_hand;
    const auto signs_in = [&] {
      if (sign_in()["success"].truthy()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(kSignInPauseMs));
      return false;
    };
    ASSERT_TRUE(eventually(signs_in, kLongestHoldSeconds)) << py_str(sign_in());
  }

  // What the program says of a bug in one of its threads or routes, in the output of this start.
  void expect_no_crash() const {
    const std::string output = velmor.output();
    for (const std::string_view bug : {"' crashed: ", "a request could not be answered"}) {
      EXPECT_EQ(output.find(bug), std::string::npos) << bug;
    }
  }

  DynArray history() const { return velmor.get("/api/run-history").json["runs"].items(); }
  DynValue ledger_of_hooks() const { return game.control("webhook_ledger"); }
  // Once the program's webhook queue is empty and no post has come for a while.
  bool hooks_settled() const {
    size_t seen = 0;
    int quiet = 0;
    return eventually(
        [&] {
          const DynValue status = velmor.get("/api/settings/webhooks").json["status"];
          const size_t posts = ledger_of_hooks().size();
          quiet = status["queue"] == 0 && posts == std::exchange(seen, posts) ? quiet + 1 : 0;
          if (quiet >= kQuietReads) return true;
          std::this_thread::sleep_for(std::chrono::milliseconds(kQuietPauseMs));
          return false;
        },
        kLongestHoldSeconds);
  }
  void expect_each_report_arrives_once(const DynValue& hook_ledger) const;

  // The figures of the run, and how often each deed and each reason of a stop came up.
  void report(const DynValue& ledger) const {
    std::map<std::string, int> deeds;
    for (const DynValue& entry : ledger.items()) {
      ++deeds[entry["deed"].text()];
      if (entry["deed"].text() == "refused")
        std::cout << "refused " << entry["note"].text() << "\n";
    }
    std::cout << fmt::format(
        "soak seed {} careers {} presses {} kills {} sign-ins by hand {} rooms made by hand {} "
        "faults {}\n",
        plan().seed, deeds["career_finished"], tally_.presses, tally_.kills,
        tally_.sign_ins_by_hand, tally_.rooms_made_by_hand, deeds["fault_injected"]);
    for (const auto& [deed, count] : deeds) std::cout << fmt::format("deed {} {}\n", count, deed);
    for (const auto& [reason, count] : tally_.stops) {
      std::cout << fmt::format("stop {} {}\n", count, reason);
    }
  }

  DynObject request_;
  int scenario_ = 1;
  i64 box_capacity_ = 0;
  std::mt19937_64 dice_;
  std::map<int, int> kills_in_career_;
  Tally tally_;
};

// What tells two careers apart in the history, even two of one trainee with one score.
std::string career_identity(const DynValue& run) {
  std::string identity;
  for (const auto* key : {"scenario_id", "rank_score", "fans", "speed", "stamina", "power", "guts",
                          "wit", "skill_point", "ts"}) {
    identity += py_str(run[key]) + " ";
  }
  return identity;
}

// Careers whose finish the game applied but whose reply never came back.
std::multiset<i64> finishes_without_reply(const DynValue& ledger) {
  std::multiset<i64> unanswered;
  bool reply_lost = false;
  for (const DynValue& entry : ledger.items()) {
    const std::string deed = entry["deed"].text();
    if (deed == "fault_injected") {
      const std::string note = entry["note"].text();
      reply_lost = note.starts_with("finish_career: ") && !note.ends_with(": refuse") &&
                   !note.ends_with(": http_status") && !note.ends_with(": delay");
    } else if (deed == "career_finished") {
      if (reply_lost) unanswered.insert(py_int(entry["amount"]));
      reply_lost = false;
    }
  }
  return unanswered;
}

// Veteran deletes that the game refused. A delete that the game applied and answered with a
// refusal all the same is sent again by the client, after signing in again or catching up with the
// game, and the game refuses that as unknown veterans: that is the game's rule, not a fault of the
// clean-up. Any other refused delete is one.
std::vector<std::string> refused_deletes(const DynValue& ledger) {
  std::vector<std::string> refused;
  bool landed = false;
  for (const DynValue& entry : ledger.items()) {
    const std::string deed = entry["deed"].text();
    const std::string note = entry["note"].text();
    if (deed == "fault_injected" && note.starts_with("veteran_delete: ")) {
      landed = note == "veteran_delete: refuse_applied";
    } else if (deed == "career_started") {
      landed = false;
    } else if (deed == "refused" && note.starts_with("veteran_delete")) {
      if (!landed || note != "veteran_delete: no such veteran") refused.push_back(py_str(entry));
    }
  }
  return refused;
}

TEST_F(Soak, NothingIsLostOrDoneTwiceUnderFaultsAndKills) {
  for (int number = 0; number < plan().careers; ++number) {
    ASSERT_NO_FATAL_FAILURE(play_career(number)) << "seed " << plan().seed;
    // A career that ended before its kills came hands them on.
    kills_in_career_[number + 1] += std::exchange(kills_in_career_[number], 0);
  }
  game.plan_faults(DynArray{});
  expect_no_crash();
  const DynValue ledger = game.control("ledger");

  std::multiset<i64> finished;
  std::set<std::tuple<i64, i64, i64>> skills;
  std::vector<std::string> twice;
  for (const DynValue& entry : ledger.items()) {
    const std::string deed = entry["deed"].text();
    if (deed == "career_finished") finished.insert(py_int(entry["amount"]));
    if (deed == "skill_bought" &&
        !skills
             .emplace(py_int(entry["viewer_id"]), py_int(entry["career"]), py_int(entry["subject"]))
             .second) {
      twice.push_back(py_str(entry));
    }
  }
  EXPECT_THAT(twice, IsEmpty()) << "skills bought twice";
  EXPECT_EQ(game.deeds("career_started").size(), finished.size()) << "a career left behind";

  // The history holds each career once, and each whose finish Velmor heard of.
  std::set<std::string> careers;
  std::multiset<i64> recorded;
  i64 recorded_without_score = 0;
  std::set<i64> scenarios;
  for (const DynValue& run : history()) {
    EXPECT_TRUE(careers.insert(career_identity(run)).second) << "recorded twice: " << py_str(run);
    if (run["rank_score"].is_null()) {
      ++recorded_without_score;
    } else {
      recorded.insert(py_int(run["rank_score"]));
    }
    scenarios.insert(py_int(run["scenario_id"]));
  }
  if (plan().careers >= kScenarios) {
    EXPECT_EQ(scenarios.size(), size_t{kScenarios}) << "not every scenario was played";
  }
  std::multiset<i64> heard = finished;
  const std::multiset<i64> unheard = finishes_without_reply(ledger);
  for (const i64 score : unheard) heard.erase(heard.find(score));
  // One whose end Velmor never heard of it may record without its results, but only once.
  EXPECT_LE(recorded_without_score, std::ssize(unheard));
  EXPECT_TRUE(std::ranges::includes(finished, recorded)) << "recorded but never finished";
  EXPECT_TRUE(std::ranges::includes(recorded, heard)) << "finished, answered, but not recorded";

  // TP once for each career, and nothing that the default settings leave alone: carats, and
  // careers.
  EXPECT_EQ(game.deeds("tp_spent").size(), finished.size());
  EXPECT_THAT(game.deeds("carats_spent"), IsEmpty());
  EXPECT_THAT(game.deeds("career_deleted"), IsEmpty());

  // Room in the box is made, but never of the parents that the next career needs, nor of any
  // veteran that the game itself protects.
  if (plan().careers > kRoomInTheBox) {
    EXPECT_THAT(game.deeds("veteran_deleted"), Not(IsEmpty())) << "the box was never full";
  }
  for (const DynValue& deed : game.deeds("veteran_deleted")) {
    EXPECT_NE(deed["subject"], request_["parent_id_1"]);
    EXPECT_NE(deed["subject"], request_["parent_id_2"]);
  }
  EXPECT_THAT(refused_deletes(ledger), IsEmpty());

  ASSERT_TRUE(hooks_settled()) << "the webhook sender never caught up";
  expect_each_report_arrives_once(ledger_of_hooks());
}

// What one hook made of one career's report: posts answered 2xx, posts that it read but never
// answered, and posts that it refused.
struct Arrivals {
  int taken = 0;
  int unanswered = 0;
  int refused = 0;
};

void Soak::expect_each_report_arrives_once(const DynValue& hook_ledger) const {
  // No report taken twice by any hook, across faults and kills.
  std::map<std::string, int> taken;
  std::map<std::string, int> answers;
  std::map<std::string, std::map<std::string, Arrivals>> careers_at;
  for (const DynValue& entry : hook_ledger.items()) {
    const std::string hook = entry["hook"].text().substr(entry["hook"].text().rfind('/') + 1);
    const DynValue& status = entry["status"];
    ++answers[fmt::format("{} {}", hook, py_str(status))];
    const bool ok = py_int_or_zero(status) / 100 == 2;
    if (ok) {
      EXPECT_EQ(++taken[hook + " " + json_dumps(entry["payload"])], 1)
          << "taken twice by " << hook << ": " << json_dumps(entry["payload"]);
    }
    const DynValue& run_id = entry["payload"]["career"]["run_id"];
    if (!run_id.truthy()) continue;
    Arrivals& arrivals = careers_at[hook][py_str(run_id)];
    if (ok) {
      ++arrivals.taken;
    } else if (status.is_null()) {
      ++arrivals.unanswered;
    } else {
      ++arrivals.refused;
    }
  }
  for (const auto& [answer, count] : answers) {
    std::cout << fmt::format("hook {} {}\n", answer, count);
  }

  // Nor lost: every recorded career's report reaches each hook, or the program gave it up by its
  // own rule, once every attempt that it allows was refused. A post that the hook read and never
  // answered may have landed: it counts, once at most.
  for (const std::string_view hook : kHookNames) {
    int lost = 0;
    int given_up = 0;
    for (const DynValue& run : history()) {
      if (run["mode"] == "independent" || !run["run_id"].truthy()) continue;
      const Arrivals arrivals = careers_at[std::string(hook)][py_str(run["run_id"])];
      if (arrivals.taken > 0 || arrivals.unanswered > 0) continue;
      if (arrivals.refused >= kAttemptsAReport) {
        ++given_up;
        continue;
      }
      ++lost;
      ADD_FAILURE() << "the report of career " << py_str(run["run_id"]) << " never reached " << hook
                    << " (" << arrivals.refused << " refused posts)";
    }
    std::cout << fmt::format("hook {} reports lost {} given up {}\n", hook, lost, given_up);
  }
}

}  // namespace
}  // namespace velmor::e2e
