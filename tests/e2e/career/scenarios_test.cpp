// Each scenario played to its finish by the real program, with the scenario's own mechanics.
#include <filesystem>

#include "core/files/files.h"
#include "core/json/json.h"
#include "core/ranges.h"
#include "core/text/text.h"
#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

// The one item that a career may spend unasked.
constexpr i64 kAlarmClockItem = 95;

using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

// One row of the table that drives the three parameterised tests of this fixture. The first two
// read the deeds. The third reads own_step, which it uses as the endpoint of a delayed answer so
// that the kill lands inside that request. The views point at string literals, which live as long
// as the program, so a row owns no text.
struct ScenarioCase {
  int scenario_id;
  std::vector<std::string_view> deeds;  // the ledger shows each of them at least once
  std::string_view own_step;            // a request of the scenario's own mechanics
};

class ScenarioRun : public PracticeTest, public testing::WithParamInterface<ScenarioCase> {
 protected:
  void SetUp() override {
    velmor.rules_play_learned_scenarios();
    // A fatal failure in SetUp makes googletest skip the test body, so no test here goes on
    // without a signed-in program.
    ASSERT_TRUE(start_signed_in());
  }

  // The last row of the results file.
  DynValue results_row() const {
    // Stays a default value when no results file is found or the file is empty.
    DynValue row;
    // The search covers the whole tree, so the test does not depend on the subfolder. Directory
    // order is unspecified, and a later match would replace an earlier one, so the answer is
    // definite only while one file has this name.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(velmor.folder())) {
      if (entry.path().filename() != "career_results.jsonl") continue;
      const std::string text = read_text_file(entry.path());
      const auto lines = py_splitlines(text);
      // The file holds one JSON value a line, so the last line is the last row. The check matters
      // because back() on an empty list is undefined.
      if (!lines.empty()) row = json_loads_value(lines.back());
    }
    return row;
  }
};

// Compares one career as told by four sources: the game's ledger, the run history, the runner's
// status and the results file. The first three are read while the program is up, the file only
// after it has stopped.
TEST_P(ScenarioRun, PlaysToTheFinishByItsOwnMechanics) {
  const ScenarioCase& scenario = GetParam();
  // The route answers with the scenario now set. Stopping on a mismatch avoids playing a whole
  // career in another scenario and then failing on its deeds.
  ASSERT_EQ(velmor.post("/api/settings/scenario", {{"scenario_id", scenario.scenario_id}})
                .json["scenario_id"],
            scenario.scenario_id);
  const DynValue answer = velmor.post("/api/career/run", run_request()).json;
  ASSERT_EQ(answer["success"], true) << py_str(answer["detail"]);
  ASSERT_TRUE(run_ends());

  EXPECT_THAT(game.deeds("refused"), IsEmpty()) << py_repr(DynValue(game.deeds("refused")));
  for (const std::string_view deed : scenario.deeds) {
    EXPECT_THAT(game.deeds(deed), Not(IsEmpty())) << deed;
  }
  // With the default settings no carat and no TP drink is spent; a lost goal race may take a clock.
  EXPECT_THAT(game.deeds("carats_spent"), IsEmpty());
  // Passes with nothing spent as well: each entry that exists must be the alarm clock, but none is
  // required.
  for (const DynValue& spent : game.deeds("item_spent")) {
    EXPECT_EQ(spent["subject"], kAlarmClockItem) << py_repr(spent);
  }

  const DynArray finished = game.deeds("career_finished");
  // Must be fatal, since finished[0] is read below and needs an entry.
  ASSERT_THAT(finished, SizeIs(1));
  const DynValue runs = velmor.get("/api/run-history").json["runs"];
  ASSERT_THAT(runs.items(), SizeIs(1));
  EXPECT_EQ(runs[0]["rank_score"], finished[0]["amount"]);
  EXPECT_EQ(runs[0]["scenario_id"], scenario.scenario_id);
  // Kept as a snapshot because its run_id is still needed after the stop, when the program can no
  // longer be asked.
  const DynValue status = runner();
  EXPECT_EQ(status["session"]["careers"], 1);
  // What the status counted is what the game booked.
  const DynValue& counted = status["runner"];
  // These three compare counts and not mere presence, so an action counted twice, or booked by the
  // game but missed by the status, shows. They also hold at zero, for a scenario in which the deed
  // never occurs.
  EXPECT_EQ(counted["items_bought"], game.deeds("shop_item_bought").size());
  EXPECT_EQ(counted["items_used"], game.deeds("shop_item_used").size());
  EXPECT_EQ(counted["clocks_used"], game.deeds("race_continued").size());

  // The results row, written after the career by a thread of its own, outlives an exit at once.
  ASSERT_EQ(velmor.stop(), 0);
  const DynValue row = results_row();
  EXPECT_EQ(row["run_id"], status["runner"]["run_id"]);
  EXPECT_EQ(row["rank_score"], finished[0]["amount"]);
  // No ledger value is at hand to compare the rank with, so this only demands that one was filled
  // in.
  EXPECT_GT(py_int(row["rank_id"]), 0);
  EXPECT_EQ(row["scenario_id"], scenario.scenario_id);
}

// Each row runs all three TEST_P bodies, fifteen tests in all, with names ending in Scenario1 to
// Scenario5. Two of the bodies stand further down. That works because googletest combines bodies
// and rows when it is initialised, not at this line.
INSTANTIATE_TEST_SUITE_P(
    AllFive, ScenarioRun,
    testing::Values(ScenarioCase{1, {"race_run", "skill_bought"}, "race_end"},
                    ScenarioCase{2, {"team_race_run"}, "team_race_end"},
                    ScenarioCase{3, {"song_learned", "live_performed"}, "live_start"},
                    ScenarioCase{4, {"shop_item_bought", "shop_item_used"}, "use_items"},
                    ScenarioCase{5, {"spirit_used", "goddess_race_run"}, "venus_race_end"}),
    [](const auto& info) { return fmt::format("Scenario{}", info.param.scenario_id); });

// Plays the same careers under a plan of faults and asks for the same end: the scenario's deeds
// done, one career finished and no request refused by the game's own rules. The counters of the
// runner are left out here.
TEST_P(ScenarioRun, RidesOutABusyGameAndLostRepliesToTheFinish) {
  ASSERT_EQ(velmor.post("/api/settings/scenario", {{"scenario_id", GetParam().scenario_id}})
                .json["scenario_id"],
            GetParam().scenario_id);
  // One plan serves all five scenarios, so it also names endpoints of mechanics that a given
  // career may not use. Several entries may share an endpoint: exec_command can be refused, lose
  // its reply, get a 403 or be cut short. The entries with a skip give no percent, and the one for
  // finish_career gives neither.
  game.plan_faults(R"([
    {"kind": "refuse", "endpoint": "exec_command", "code": 208, "percent": 10, "times": -1},
    {"kind": "lose_reply", "endpoint": "exec_command", "percent": 5, "times": -1},
    {"kind": "refuse", "endpoint": "race_start", "code": 208, "percent": 10, "times": -1},
    {"kind": "lose_reply", "endpoint": "race_end", "percent": 10, "times": -1},
    {"kind": "lose_reply", "endpoint": "check_event", "percent": 5, "times": -1},
    {"kind": "lose_reply", "endpoint": "gain_skills", "percent": 20, "times": -1},
    {"kind": "lose_reply", "endpoint": "race_out", "percent": 10, "times": -1},
    {"kind": "refuse", "endpoint": "load_career", "code": 208, "percent": 5, "times": -1},
    {"kind": "lose_reply", "endpoint": "team_race_end", "percent": 30, "times": -1},
    {"kind": "lose_reply", "endpoint": "team_race_out", "percent": 30, "times": -1},
    {"kind": "lose_reply", "endpoint": "live_start", "percent": 30, "times": -1},
    {"kind": "lose_reply", "endpoint": "master_square", "percent": 10, "times": -1},
    {"kind": "lose_reply", "endpoint": "exchange_items", "percent": 30, "times": -1},
    {"kind": "lose_reply", "endpoint": "use_items", "percent": 30, "times": -1},
    {"kind": "lose_reply", "endpoint": "spirit_use", "percent": 30, "times": -1},
    {"kind": "lose_reply", "endpoint": "venus_race_end", "percent": 30, "times": -1},
    {"kind": "lose_reply", "endpoint": "factor_select", "percent": 50, "times": -1},
    {"kind": "lose_reply", "endpoint": "finish_career"},
    {"kind": "http_status", "endpoint": "exec_command", "code": 403, "skip": 20},
    {"kind": "http_status", "endpoint": "race_entry", "code": 403, "skip": 3},
    {"kind": "garbage", "endpoint": "check_event", "skip": 10},
    {"kind": "truncate", "endpoint": "exec_command", "skip": 30}])"_json);
  const DynValue answer = velmor.post("/api/career/run", run_request()).json;
  ASSERT_EQ(answer["success"], true) << py_str(answer["detail"]);
  ASSERT_TRUE(run_ends());

  // Without this the test could pass on a career that met no fault at all. No number is demanded,
  // because most entries strike by percentage and the requests differ between scenarios.
  EXPECT_THAT(game.deeds("fault_injected"), Not(IsEmpty()));
  for (const std::string_view deed : GetParam().deeds) {
    EXPECT_THAT(game.deeds(deed), Not(IsEmpty())) << deed;
  }
  const DynArray finished = game.deeds("career_finished");
  // The reply to finish_career is among those lost, so this also shows that the career was not
  // booked a second time while the program recovered.
  ASSERT_THAT(finished, SizeIs(1)) << py_repr(runner()["runner"]);
  EXPECT_EQ(velmor.get("/api/run-history").json["runs"][0]["rank_score"], finished[0]["amount"]);
  EXPECT_EQ(runner()["session"]["careers"], 1);
  // The plan itself contains refusals, so this holds only while the game books those apart from
  // the refusals it makes by its own rules. A request repeated after it had already been applied
  // is what this is meant to catch.
  EXPECT_THAT(game.deeds("refused"), IsEmpty()) << py_repr(DynValue(game.deeds("refused")));
}

// The game outlives the program here, so its ledger spans both lives of the program. That is what
// lets the counts at the end tell a resumed career from a new one.
TEST_P(ScenarioRun, KilledInTheMiddleOfItsOwnStepItResumesToTheFinish) {
  const ScenarioCase& scenario = GetParam();
  ASSERT_EQ(velmor.post("/api/settings/scenario", {{"scenario_id", scenario.scenario_id}})
                .json["scenario_id"],
            scenario.scenario_id);
  // The game goes on with the step while the program that asked for it is gone.
  game.plan_faults(DynArray{DynObject{{"kind", "delay"},
                                      {"endpoint", scenario.own_step},
                                      {"seconds", 0.5 * kClockRate},
                                      {"times", 1}}});
  ASSERT_EQ(velmor.post("/api/career/run", run_request()).json["success"], true);
  // Waits on the game's ledger and not on the program: the entry shows that the scenario's own
  // request has arrived and met its delay. Killing earlier would only test a restart between
  // steps.
  ASSERT_TRUE(eventually([&] { return !game.deeds("fault_injected").empty(); }, 60));
  // A kill and not stop(), so the program gets no chance to close down in order.
  velmor.process().kill();

  ASSERT_TRUE(velmor.start());
  // The test does not sign in again. It waits until the restarted program reports a session by
  // itself, since the run below needs one.
  ASSERT_TRUE(eventually([&] { return velmor.get("/api/session").json["success"].truthy(); }));
  // Only a preset is named, without the choices that run_request() makes for a new career, because
  // the career to play already exists in the game.
  const DynValue answer = velmor.post("/api/career/run", {{"preset_name", "Default"}}).json;
  ASSERT_EQ(answer["success"], true) << py_str(answer["detail"]);
  ASSERT_TRUE(run_ends());
  // One start over both lives of the program: a second would mean that the career was begun anew
  // instead of resumed.
  EXPECT_THAT(game.deeds("career_started"), SizeIs(1));
  EXPECT_THAT(game.deeds("career_finished"), SizeIs(1)) << py_repr(runner()["runner"]);
  EXPECT_THAT(game.deeds("refused"), IsEmpty()) << py_repr(DynValue(game.deeds("refused")));
}

// One game and one program, played outside a test of their own.
class Play : public PracticeTest {
 public:
  // TestBody is pure virtual in testing::Test. The empty override makes the class concrete, so
  // that a test can create it as a plain object.
  void TestBody() override {}

  // What the game saw and what the program decided, without the times.
  std::pair<DynArray, DynArray> career(int scenario_id) {
    velmor.rules_play_learned_scenarios();
    // googletest does not call SetUp on an object made by hand, so the setup is done here. The
    // checks are EXPECT because the ASSERT macros return without a value and so need a void
    // function.
    EXPECT_TRUE(start_signed_in());
    velmor.post("/api/settings/scenario", {{"scenario_id", scenario_id}});
    EXPECT_EQ(velmor.post("/api/career/run", run_request()).json["success"], true);
    EXPECT_TRUE(run_ends());

    DynArray deeds = game.control("ledger").items();
    for (DynValue& deed : deeds) deed = without_times(deed);
    DynArray decisions = velmor.get("/api/career/decision-trace/latest").json["rows"].items();
    for (DynValue& row : decisions) row = without_times(row);
    return {std::move(deeds), std::move(decisions)};
  }

 private:
  // Drops the fields that differ between two equal runs, including the run_id, which is no time
  // but is new for each run. A row with ts, run_id and reason keeps only reason. Only the top
  // level is filtered, so a time inside a nested value would stay and break the comparison.
  static DynValue without_times(const DynValue& row) {
    DynObject kept;
    for (const auto& [key, value] : row.members()) {
      if (!is_one_of(key, "ts", "elapsed_ms", "run_id", "at")) kept.set(key, value);
    }
    return kept;
  }
};

TEST(CareerDecisions, TheSameSeedGivesTheSameDecisions) {
  for (const int scenario_id : {1, 5}) {
    // The temporary Play is destroyed at the end of this statement, so the second career begins
    // with a new object after the first is gone.
    const auto first = Play().career(scenario_id);
    const auto second = Play().career(scenario_id);
    // Two empty traces would compare equal and prove nothing.
    ASSERT_FALSE(first.second.empty());
    EXPECT_EQ(first.first, second.first) << scenario_id;
    EXPECT_EQ(first.second, second.second) << scenario_id;
  }
}

// A TEST_F on a parameterised fixture runs once, outside the table. It must not call GetParam(),
// which aborts when there is no parameter, so this test sets no scenario.
TEST_F(ScenarioRun, SpendsWhatItsSettingsAllowAndNothingElse) {
  ASSERT_EQ(velmor
                .post("/api/presets", {{"preset", R"({"name": "Spend", "spark_reroll": true,
    "spark_wants": [{"name": "Speed", "kind": "stat", "min_stars": 3, "must": true}],
    "allow_recover_tp": 3})"_json}})
                .json["success"],
            true);
  // Enough TP to start, and carats to buy the TP of a reroll.
  game.control("account", DynObject{{"tp", 30}, {"free_carats", 5000}});
  // Clocks are switched on through the runner's own route, while the reroll and the TP recovery
  // are allowed by the preset.
  velmor.post("/api/career/runner/burn_clocks", {{"burn_clocks", true}});
  const DynValue answer =
      velmor.post("/api/career/run", run_request({{"preset_name", "Spend"}})).json;
  ASSERT_EQ(answer["success"], true) << py_str(answer["detail"]);
  ASSERT_TRUE(run_ends());

  EXPECT_THAT(game.deeds("sparks_rerolled"), SizeIs(1));
  // Exactly one spending, to go with the one reroll: a second would mean carats went on something
  // else or were paid twice.
  EXPECT_THAT(game.deeds("carats_spent"), SizeIs(1));
  EXPECT_THAT(game.deeds("race_continued"), Not(IsEmpty()));
  // A different deed from shop_item_bought, which the scenario's shop books.
  EXPECT_THAT(game.deeds("item_bought"), IsEmpty());
  EXPECT_THAT(game.deeds("career_finished"), SizeIs(1));
  EXPECT_THAT(game.deeds("refused"), IsEmpty());
}

// A preset that goes out whenever it can meets the minigames that some outings turn into.
TEST_F(ScenarioRun, AnOutingThatTurnsIntoAMinigameIsPlayedOut) {
  // Stored before the run, which refers to it by name only.
  ASSERT_EQ(velmor
                .post("/api/presets", {{"preset", R"({"name": "Out", "prioritize_recreation": true,
    "motivation_threshold_year1": 5, "motivation_threshold_year2": 5, "motivation_threshold_year3": 5,
    "scoring_v2": {"recreation_score_gate": 100000}})"_json}})
                .json["success"],
            true);
  const DynValue answer =
      velmor.post("/api/career/run", run_request({{"preset_name", "Out"}})).json;
  ASSERT_EQ(answer["success"], true) << py_str(answer["detail"]);
  ASSERT_TRUE(run_ends());
  EXPECT_THAT(game.deeds("career_finished"), SizeIs(1));
  // This is the point of the test: a career without a minigame would meet the other two
  // expectations and still show nothing.
  EXPECT_THAT(game.deeds("minigame_played"), Not(IsEmpty()));
  EXPECT_THAT(game.deeds("refused"), IsEmpty()) << py_repr(DynValue(game.deeds("refused")));
}

// A lesson that the game took, though it answered that the session was lost (201) or that the
// client was out of step (205), is not asked for again: the board has moved on, and the career
// reads it afresh before it chooses.
// A purchase that the game applied and still answered as a lost session or out of step.
struct AppliedRefusal {
  std::string_view endpoint;
  int scenario_id;
  int code;
  int percent;
  // Also the exact number of faults the test expects, so the career must send enough of these
  // requests for the percentage to strike that often. With 30 percent and 4 times, at least four
  // requests are needed.
  int times;
};

// A fixture of its own because its parameter type differs from that of ScenarioRun. The setup is
// the same.
class PurchaseUnderRefusal : public PracticeTest,
                             public testing::WithParamInterface<AppliedRefusal> {
 protected:
  void SetUp() override {
    velmor.rules_play_learned_scenarios();
    ASSERT_TRUE(start_signed_in());
  }
};

// Sent again, the purchase is refused as out of date or, where the game offers it again, made
// twice: the career reads the game afresh and decides again instead.
TEST_P(PurchaseUnderRefusal, IsNotAskedForAgain) {
  const AppliedRefusal& fault = GetParam();
  ASSERT_EQ(velmor.post("/api/settings/scenario", {{"scenario_id", fault.scenario_id}})
                .json["scenario_id"],
            fault.scenario_id);
  game.plan_faults(DynArray{DynObject{{"kind", "refuse_applied"},
                                      {"endpoint", fault.endpoint},
                                      {"code", fault.code},
                                      {"percent", fault.percent},
                                      {"times", fault.times}}});
  const DynValue answer = velmor.post("/api/career/run", run_request()).json;
  ASSERT_EQ(answer["success"], true) << py_str(answer["detail"]);
  ASSERT_TRUE(run_ends());

  // An exact count, unlike in the test with the mixed plan: fewer would mean that the career ended
  // before the planned faults were used up.
  EXPECT_THAT(game.deeds("fault_injected"), SizeIs(fault.times));
  EXPECT_THAT(game.deeds("career_finished"), SizeIs(1)) << py_repr(runner()["runner"]);
  EXPECT_THAT(game.deeds("refused"), IsEmpty()) << py_repr(DynValue(game.deeds("refused")));
}

// Four endpoints, each with both codes, paired with a scenario in which the career makes that
// purchase.
INSTANTIATE_TEST_SUITE_P(SessionLostAndOutOfStep, PurchaseUnderRefusal,
                         testing::Values(AppliedRefusal{"master_square", 3, 201, 30, 4},
                                         AppliedRefusal{"master_square", 3, 205, 30, 4},
                                         AppliedRefusal{"exchange_items", 4, 201, 50, 2},
                                         AppliedRefusal{"exchange_items", 4, 205, 50, 2},
                                         AppliedRefusal{"use_items", 4, 201, 50, 2},
                                         AppliedRefusal{"use_items", 4, 205, 50, 2},
                                         AppliedRefusal{"gain_skills", 1, 201, 100, 1},
                                         AppliedRefusal{"gain_skills", 1, 205, 100, 1}),
                         [](const auto& info) {
                           // The code is part of the name because each endpoint occurs twice and
                           // test names must be unique. Underscores are removed, as googletest
                           // advises against them in names: master_square with 201 becomes
                           // mastersquare201.
                           std::string name =
                               fmt::format("{}{}", info.param.endpoint, info.param.code);
                           std::erase(name, '_');
                           return name;
                         });

}  // namespace
}  // namespace velmor::e2e
