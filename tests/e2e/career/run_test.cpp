// Whole careers, played by the real program against the practice game.
#include <set>

#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

// Works from two sides: velmor is the program, driven over HTTP, and game is the practice game,
// which can be told to misbehave and keeps a list of deeds. What the program reports is checked
// against what the game saw, so a career that is lost, repeated or invented shows up as a
// difference.
class CareerRun : public PracticeTest {
 protected:
  // A fatal failure here keeps the test body from running without a session.
  void SetUp() override { ASSERT_TRUE(start_signed_in()); }

  // Returns the JSON alone, so a refusal is recognised by its fields and not by the HTTP status.
  DynValue post(std::string_view route, const DynObject& body = {}) const {
    return velmor.post(fmt::format("/api/career/{}", route), body).json;
  }

  // Runs a career whose turns take long enough to act on it in the middle.
  void run_slowly_to_turn(i64 turn, const DynObject& request) const {
    // A times of -1 sets no limit, so each command stays slow until end_faults.
    game.plan_faults(DynArray{DynObject{{"kind", "delay"},
                                        {"endpoint", "exec_command"},
                                        {"seconds", 0.1 * kClockRate},
                                        {"times", -1}}});
    const DynValue answer = post("run", request);
    // A failed ASSERT leaves just this helper. Callers wrap the call in ASSERT_NO_FATAL_FAILURE,
    // or they would carry on without a running career.
    ASSERT_EQ(answer["success"], true) << py_str(answer["detail"]);
    // Compares with "at least", because a turn can pass between two polls.
    ASSERT_TRUE(eventually([&] { return py_int(runner()["runner"]["turn"]) >= turn; }));
  }

  // A new plan replaces the old one, so an empty plan removes the faults.
  void end_faults() const { game.plan_faults(DynArray{}); }

  void pause() const {
    // The request merely asks for a pause. The runner may still be busy with a step, and parked
    // tells when it has really come to rest.
    post("runner/pause");
    ASSERT_TRUE(eventually([&] { return runner()["parked"].truthy(); }));
  }

  // The history holds exactly the careers that the game saw started and finished.
  void expect_careers_recorded(size_t count) const {
    // Careers are matched by their score. Multisets ignore the order but keep repeats: if one
    // finished career were recorded twice, plain sets would still be equal, and these are not.
    std::multiset<i64> finished;
    for (const DynValue& deed : game.deeds("career_finished")) {
      finished.insert(py_int(deed["amount"]));
    }
    std::multiset<i64> recorded;
    const DynValue history = velmor.get("/api/run-history").json;
    for (const DynValue& run : history["runs"].items()) recorded.insert(py_int(run["rank_score"]));
    EXPECT_THAT(game.deeds("career_started"), SizeIs(count));
    EXPECT_THAT(finished, SizeIs(count));
    EXPECT_EQ(recorded, finished);
  }
};

TEST_F(CareerRun, ShowsItsTurnsAndReasonsAndEndsInTheHistory) {
  ASSERT_EQ(velmor.post("/api/presets", {{"preset", DynObject{{"name", "Mine"}}}}).json["success"],
            true);
  const DynObject request = run_request({{"preset_name", "Mine"}});
  ASSERT_NO_FATAL_FAILURE(run_slowly_to_turn(3, request));
  // The run has been slowed down, so the loop is certain to be active for these two requests: a
  // second run is refused, and a friends refresh reports that it is busy.
  EXPECT_EQ(post("run", request)["detail"], "Career runner loop already active");
  EXPECT_EQ(post("friends", {{"refresh", true}})["busy"], true);
  // Without the delay the rest of the career plays at full speed.
  end_faults();
  ASSERT_TRUE(run_ends());

  const DynValue status = runner();
  EXPECT_EQ(status["runner"]["finished"], true);
  EXPECT_EQ(status["session"]["careers"], 1);
  EXPECT_TRUE(status["session"]["ended_at"].truthy());
  const DynValue trace = velmor.get("/api/career/decision-trace/latest").json;
  // The latest trace must belong to this run.
  EXPECT_EQ(trace["run_id"], status["runner"]["run_id"]);
  EXPECT_TRUE(trace["rows"][0]["reason"].truthy()) << py_str(trace["rows"][0]);
  EXPECT_EQ(velmor.get("/api/run-history").json["runs"][0]["preset"], "Mine");
  expect_careers_recorded(1);
  EXPECT_THAT(game.deeds("refused"), IsEmpty());
}

TEST_F(CareerRun, ARunLimitOfThreePlaysThreeCareersAndRecordsEachOnce) {
  // The limit is sent together with dev_mode, and makes the loop start a new career after each
  // finished one until three are done.
  ASSERT_EQ(post("run", run_request({{"dev_mode", true}, {"dev_run_limit", 3}}))["success"], true);
  ASSERT_TRUE(run_ends());

  expect_careers_recorded(3);
  EXPECT_EQ(runner()["session"]["careers"], 3);
  // The count is also kept by the session list and the bot records, which must agree with the
  // runner.
  EXPECT_EQ(velmor.get("/api/career/sessions").json["current"]["careers"], 3);
  EXPECT_THAT(velmor.get("/api/bot/records").json["overall"].items(), SizeIs(3));
  EXPECT_THAT(game.deeds("refused"), IsEmpty());
}

TEST_F(CareerRun, KilledInTheMiddleItResumesThatCareerOnRun) {
  const DynObject request = run_request();
  ASSERT_NO_FATAL_FAILURE(run_slowly_to_turn(10, request));
  // A kill leaves no chance to save on the way out, so whatever is needed to resume must have been
  // stored before or come from the game.
  velmor.process().kill();
  end_faults();

  ASSERT_TRUE(velmor.start());
  // The restarted program signs in by itself; a run posted before that would be refused for want
  // of a session.
  ASSERT_TRUE(eventually([&] { return velmor.get("/api/session").json["success"].truthy(); }));
  // Names a preset but no card or deck, so a new career could not be set up from this request.
  const DynValue answer = post("run", {{"preset_name", "Default"}});
  ASSERT_EQ(answer["success"], true) << py_str(answer["detail"]);
  // The career was at turn 10 or later when the program died, and must not have gone back.
  EXPECT_GE(py_int(answer["chara_info"]["turn"]), 10);
  ASSERT_TRUE(run_ends());

  expect_careers_recorded(1);
  // The card is that of the request made before the kill, which the second request did not
  // mention.
  EXPECT_EQ(velmor.get("/api/run-history").json["runs"][0]["card_id"], py_int(request["card_id"]));
}

TEST_F(CareerRun, KilledAfterTheGameFinishedACareerItRecordsThatCareerOnceAtTheNextRun) {
  // The game takes the finish and holds its answer back; the program is killed meanwhile.
  game.plan_faults(DynArray{DynObject{{"kind", "delay"},
                                      {"endpoint", "finish_career"},
                                      {"seconds", 60.0 * kClockRate},
                                      {"times", 1}}});
  ASSERT_EQ(post("run", run_request())["success"], true);
  // The deed appears as soon as the game has accepted the finish, while the program is still
  // waiting for the answer. The kill therefore falls between the two.
  ASSERT_TRUE(eventually([&] { return !game.deeds("career_finished").empty(); }));
  velmor.process().kill();
  end_faults();

  ASSERT_TRUE(velmor.start());
  ASSERT_TRUE(eventually([&] { return velmor.get("/api/session").json["success"].truthy(); }));
  ASSERT_EQ(post("run", run_request())["success"], true);
  ASSERT_TRUE(run_ends());
  // Two careers in all: the one whose answer was lost, recorded late, and the one just played.
  // Recording the first twice or leaving it out would both break the comparison of scores.
  expect_careers_recorded(2);
}

TEST_F(CareerRun, APauseHoldsItAndAStopLeavesTheCareerForLater) {
  const DynObject request = run_request();
  ASSERT_NO_FATAL_FAILURE(run_slowly_to_turn(2, request));
  ASSERT_NO_FATAL_FAILURE(pause());
  // Read after the runner has parked, so the turn can change again only through the resume below.
  const DynValue paused_on = runner()["runner"]["turn"];
  // The setting can be changed while the runner is paused.
  EXPECT_EQ(post("runner/burn_clocks", {{"burn_clocks", true}})["runner"]["burn_clocks"], true);
  EXPECT_EQ(post("runner/resume")["runner"]["pause_requested"], false);
  ASSERT_TRUE(eventually([&] { return runner()["runner"]["turn"] != paused_on; }));

  EXPECT_EQ(post("runner/stop")["runner"]["stop_requested"], true);
  // The stop is a request too, so the end of the run has to be awaited before looking at the
  // deeds.
  ASSERT_TRUE(run_ends());
  EXPECT_THAT(game.deeds("career_finished"), IsEmpty());
  // The stop that is still raised must not cut the dashboard's own requests short.
  EXPECT_EQ(post("friends", {{"refresh", true}})["success"], true);

  end_faults();
  // The same request now continues the career that was stopped. A fresh start would raise the
  // number of started careers to two, and the count of one below would fail.
  ASSERT_EQ(post("run", request)["success"], true);
  ASSERT_TRUE(run_ends());
  expect_careers_recorded(1);
}

TEST_F(CareerRun, ATargetTurnAndAStopRuleEachEndTheRunWhereTheySay) {
  // The first preset stops at a fixed turn, the second as soon as speed reaches 550.
  const DynObject presets[] = {
      {{"name", "Turn 20"}, {"stop_on_turn", 20}},
      {{"name", "Fast"},
       {"stop_when", R"([{"then": "now", "on": "stat", "what": "speed", "value": 550}])"_json}}};
  for (const DynObject& preset : presets) {
    ASSERT_EQ(velmor.post("/api/presets", {{"preset", preset}}).json["success"], true);
  }

  ASSERT_EQ(post("run", run_request({{"preset_name", "Turn 20"}}))["success"], true);
  ASSERT_TRUE(run_ends());
  DynValue status = runner()["runner"];
  EXPECT_EQ(status["turn"], 20);
  EXPECT_EQ(status["target_turn_reached"], true);

  ASSERT_EQ(post("run", run_request({{"preset_name", "Fast"}}))["success"], true);
  ASSERT_TRUE(run_ends());
  status = runner()["runner"];
  EXPECT_EQ(status["stop_rule"]["then"], "now");
  // The second run takes up the career left at turn 20, so it has to end later than that, and
  // below 78 it ended on the way.
  EXPECT_GT(py_int(status["turn"]), 20);
  EXPECT_LT(py_int(status["turn"]), 78);
  EXPECT_GE(py_int(status["stop_view"]["stats"]["speed"]), 550) << py_repr(status["stop_view"]);

  // Both runs left the career open, and the next one carries it on.
  EXPECT_THAT(game.deeds("career_finished"), IsEmpty());

  // A rule for after the career lets this one finish, and no other start.
  const DynObject enough{{"name", "Enough"},
                         {"stop_when", R"([{"then": "after_career", "on": "stat",
                                            "what": "speed", "value": 100}])"_json}};
  ASSERT_EQ(velmor.post("/api/presets", {{"preset", enough}}).json["success"], true);
  const DynObject request =
      run_request({{"preset_name", "Enough"}, {"dev_mode", true}, {"dev_run_limit", 3}});
  // Speed already passed 550 in the run before, so the condition of 100 holds from the start; the
  // career is played to its end all the same.
  ASSERT_EQ(post("run", request)["success"], true);
  ASSERT_TRUE(run_ends());
  EXPECT_EQ(runner()["runner"]["stop_rule"]["then"], "after_career");
  EXPECT_THAT(game.deeds("career_finished"), SizeIs(1));
  // Three runs and a limit of three careers, yet one was started: the second and third run
  // continued it, and the rule kept the loop from beginning another.
  EXPECT_THAT(game.deeds("career_started"), SizeIs(1));
  EXPECT_THAT(game.deeds("refused"), IsEmpty());
}

TEST_F(CareerRun, AnEndedSessionIsRenewedAndAnUpdatedGameStopsTheRun) {
  // Three refusals in different places of the same career, each after some calls have gone
  // through. The run is expected to get past them without help.
  game.plan_faults(R"([
    {"kind": "refuse", "endpoint": "exec_command", "code": 391, "skip": 5},
    {"kind": "refuse", "endpoint": "check_event", "code": 201, "skip": 8},
    {"kind": "refuse", "endpoint": "race_entry", "code": 213, "skip": 1}])"_json);
  ASSERT_EQ(post("run", run_request({{"dev_mode", true}, {"dev_run_limit", 3}}))["success"], true);
  // The limit is three, so the loop is still playing when the first career has finished, and the
  // next fault meets a live run.
  ASSERT_TRUE(eventually([&] { return game.deeds("career_finished").size() == 1; }, 120));

  // The game client mends a single one of these by itself.
  game.plan_faults(
      R"([{"kind": "refuse", "endpoint": "exec_command", "code": 214, "skip": 3, "times": 3}])"_json);
  // Ended by the fault and not by the limit, as the error below confirms.
  ASSERT_TRUE(run_ends());
  EXPECT_THAT(runner()["runner"]["last_error"].text(), HasSubstr("Game Updated (Error 214)"));

  // A session taken over ends the career's runner; the loop signs in again and plays on.
  game.plan_faults(
      R"([{"kind": "refuse", "endpoint": "exec_command", "code": 217, "skip": 3, "times": 3}])"_json);
  // The faults stay planned while a new run begins, so it meets them after a few commands.
  ASSERT_EQ(post("run", run_request())["success"], true);
  ASSERT_TRUE(run_ends());
  EXPECT_THAT(velmor.output(), HasSubstr("Session Verification Error (217)"));
  // One career finished before the update error and one after the new sign-in.
  EXPECT_THAT(game.deeds("career_finished"), SizeIs(2));
  EXPECT_THAT(game.deeds("refused"), IsEmpty());
}

TEST_F(CareerRun, APauseInTheMiddleOfARaceOrAnEventResumesWhereItWas) {
  ASSERT_EQ(post("run", run_request())["success"], true);
  // Each request is caught in the middle once, in one and the same career.
  for (const char* endpoint : {"race_end", "check_event", "race_entry", "gain_skills"}) {
    // Counted before the fault is planned; a fault that struck at once would otherwise be missed
    // and the wait would run out.
    const size_t faults = game.deeds("fault_injected").size();
    game.plan_faults(DynArray{DynObject{
        {"kind", "delay"}, {"endpoint", endpoint}, {"seconds", 0.2 * kClockRate}, {"times", 1}}});
    // A fault that has been counted means that the game is holding an answer back, so the pause
    // arrives while the request is under way.
    ASSERT_TRUE(eventually([&] { return game.deeds("fault_injected").size() > faults; }, 60))
        << endpoint;
    ASSERT_NO_FATAL_FAILURE(pause());
    EXPECT_EQ(post("runner/resume")["runner"]["pause_requested"], false);
  }
  ASSERT_TRUE(run_ends());
  // After four interruptions there is one finished career, and the refused list shows that no step
  // was repeated or left out in a way the game rejects.
  EXPECT_THAT(game.deeds("career_finished"), SizeIs(1));
  EXPECT_THAT(game.deeds("refused"), IsEmpty());
}

TEST_F(CareerRun, ADiscardRuleThrowsCareersAwayButKeepsTheSixthInARow) {
  // No career has 5000 speed by turn 10, so the rule would throw each one away for ever if nothing
  // held it back.
  const DynObject picky{{"name", "Picky"},
                        {"stop_when", R"([{"then": "discard", "on": "stat", "what": "speed",
                                           "value": 5000, "check_turn": 10}])"_json}};
  ASSERT_EQ(velmor.post("/api/presets", {{"preset", picky}}).json["success"], true);
  const DynObject request =
      run_request({{"preset_name", "Picky"}, {"dev_mode", true}, {"dev_run_limit", 2}});
  ASSERT_EQ(post("run", request)["success"], true);
  ASSERT_TRUE(run_ends());

  // Five careers are deleted and the sixth is kept, unfinished. Six starts under a limit of two
  // also show that discarded careers do not use up the limit.
  EXPECT_THAT(game.deeds("career_started"), SizeIs(6));
  EXPECT_THAT(game.deeds("career_deleted"), SizeIs(5));
  EXPECT_THAT(game.deeds("career_finished"), IsEmpty());
  EXPECT_THAT(game.deeds("refused"), IsEmpty());
}

TEST_F(CareerRun, OnlyAPausedCareerCanBeDeleted) {
  ASSERT_NO_FATAL_FAILURE(run_slowly_to_turn(2, run_request()));
  // The loop is still sending commands for this career, so the delete is refused until the runner
  // is parked.
  EXPECT_EQ(post("delete")["detail"], "Pause or stop the career first, then delete it.");
  ASSERT_NO_FATAL_FAILURE(pause());

  ASSERT_EQ(post("delete")["success"], true);
  EXPECT_THAT(game.deeds("career_deleted"), SizeIs(1));
  const DynValue status = runner();
  // Deleting a paused career must also end its loop, which would otherwise wait for a resume.
  EXPECT_EQ(status["loop_active"], false);
  EXPECT_EQ(status["career_started_at"], nullptr);
  EXPECT_EQ(post("delete")["detail"], "No active career");
}

TEST_F(CareerRun, ADeleteIsTriedAgainAndBelievedOnlyOnceTheCareerIsGone) {
  const DynObject request = run_request({{"scenario_id", 2}});
  // Starts a career without the runner, so nothing else touches it during the deletes below.
  ASSERT_EQ(post("start", request)["chara_info"]["scenario_id"], 2);
  EXPECT_THAT(post("start", request)["detail"].text(), HasSubstr("An active career was found"));

  // The game refuses outright, and the program passes on a reason.
  game.plan_faults(R"([{"kind": "refuse", "endpoint": "finish_career", "code": 102}])"_json);
  EXPECT_EQ(post("delete")["reason"], "refused_finish_mid_race");
  // Here the game answers as if all went well but keeps the career. The program has to look again
  // and not trust the answer.
  game.plan_faults(R"([{"kind": "no_effect", "endpoint": "finish_career"}])"_json);
  EXPECT_THAT(post("delete")["detail"].text(), HasSubstr("still reports an active career"));
  // The reverse case: the career is gone but the answer never arrives. Looking again turns the
  // apparent failure into a success.
  game.plan_faults(R"([{"kind": "lose_reply", "endpoint": "finish_career"}])"_json);
  EXPECT_EQ(post("delete")["success"], true);
  // Three attempts, and one deletion on the game's side.
  EXPECT_THAT(game.deeds("career_deleted"), SizeIs(1));
}

TEST_F(CareerRun, ARefusedRunLeavesRoomForTheNext) {
  EXPECT_EQ(post("run")["detail"], "Preset name is required");
  // The name is taken as it stands, so the trailing space makes it a different preset from
  // "Default".
  EXPECT_EQ(post("run", {{"preset_name", "Default "}})["detail"], "preset Default  missing");
  const DynObject request = run_request();
  // With no TP and a refusal that has no limit, the start cannot succeed however often it is
  // tried.
  game.control("account", DynObject{{"tp", 0}});
  game.plan_faults(
      R"([{"kind": "refuse", "endpoint": "career_start", "code": 525, "times": -1}])"_json);
  EXPECT_EQ(post("run", request)["success"], false);
  // A failed start must give the loop free again; if it stayed active, the run below would be
  // turned away as already running.
  EXPECT_EQ(runner()["loop_active"], false);

  end_faults();
  game.control("account", DynObject{{"tp", 100}});
  EXPECT_EQ(post("run", request)["success"], true);
}

TEST_F(CareerRun, LeavingTheProgramStopsTheCareerSafely) {
  ASSERT_NO_FATAL_FAILURE(run_slowly_to_turn(2, run_request()));
  EXPECT_EQ(velmor.get("/api/health").json["running"], true);
  // The result is the exit code, so this asks for an orderly end as well.
  EXPECT_EQ(velmor.stop(), 0);
  EXPECT_THAT(velmor.output(), HasSubstr("SAFELY STOPPING BOT"));
  // The career is neither finished nor deleted, and so stays in the game to be resumed.
  EXPECT_THAT(game.deeds("career_finished"), IsEmpty());
  EXPECT_THAT(game.deeds("career_deleted"), IsEmpty());
}

TEST_F(CareerRun, AHuntRefreshesTheFriendsWithinItsBudget) {
  const DynValue first = post("friends", {{"refresh", true}});
  // Without refresh the list of the first request is served again, unchanged.
  EXPECT_EQ(post("friends")["source"], "cache");
  EXPECT_EQ(post("friends")["friends"], first["friends"]);

  // No friend has this card, so the hunt goes on until its budget is spent: 24 of 24.
  EXPECT_EQ(post("friends", {{"want_card_id", 99999}})["hunt"],
            R"({"card_id": 99999, "spent": 24, "budget": 24, "found": false})"_json);
  // The last hunt can still be read after it has ended, marked as inactive.
  EXPECT_EQ(
      velmor.get("/api/career/friends/hunt").json,
      R"({"success": true, "active": false, "card_id": 99999, "spent": 24, "budget": 24})"_json);
}

TEST_F(CareerRun, TheBorrowGateHoldsTheLoopUntilItIsAnswered) {
  // A cap below 1 is raised to 1, which is also the cap for the run below.
  EXPECT_EQ(post("borrow-gate", {{"enabled", true}, {"cap", -3}})["cap"], 1);
  EXPECT_THAT(post("borrow-confirm")["detail"].text(), HasSubstr("nothing to confirm"));

  DynObject request = run_request({{"dev_mode", true}, {"dev_run_limit", 3}});
  const DynValue guest = post("friends")["guest_parents"][0];
  // The second parent is set to 0 and a guest's takes its place, so that each career needs a
  // borrowed parent.
  request.update({{"parent_id_2", 0},
                  {"rental_viewer_id", guest["viewer_id"]},
                  {"rental_trained_chara_id", guest["instance_id"]}});
  const DynValue answer = post("run", request);
  ASSERT_EQ(answer["success"], true) << py_str(answer["detail"]);
  const auto gate = [&] { return velmor.get("/api/career/borrow-gate").json; };
  // The first career uses up the cap of 1. Before the second, the loop has to wait for an answer
  // and be parked; waiting for both avoids answering too early.
  ASSERT_TRUE(
      eventually([&] { return gate()["awaiting"].truthy() && runner()["parked"].truthy(); }, 120));
  EXPECT_EQ(gate()["used_today"], 1);

  // The answer is trimmed and put in lower case before it is used.
  EXPECT_EQ(post("borrow-confirm", {{"decision", " Stop "}})["decision"], "stop");
  ASSERT_TRUE(run_ends());
  // The stop takes effect before a second parent is borrowed, so one career is played although the
  // limit allows three.
  EXPECT_THAT(game.deeds("parent_borrowed"), SizeIs(1));
  expect_careers_recorded(1);
}

}  // namespace
}  // namespace velmor::e2e
