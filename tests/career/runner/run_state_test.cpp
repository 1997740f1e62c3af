/*
 * Tests the state that the runner shares with other threads: requests that cut sleeps short, a
 * status object with its log and turn details, and the session store behind a guard of its own.
 * runner_status joins them into one view and has to stay usable when the records are damaged. The
 * last test covers the wrapper that times API calls.
 */
#include <atomic>

#include "career/runner/status_log.h"
#include "career/runner/timed_career_api.h"
#include "career/support/runner_fixture.h"
#include "core/sync/thread.h"

namespace velmor::career {
namespace {

using RunStateTest = RunnerTest;

TEST_F(RunStateTest, ARequestFromAnotherThreadCutsASleepShort) {
  SystemClock real_clock;
  Thread sleeper("sleeper", [&] { run_state.sleep(real_clock, 600); });
  EXPECT_TRUE(eventually([&] {
    // Repeats the request on each poll, so the outcome does not depend on whether the sleeper had
    // reached its wait at the first one.
    run_state.request_pause();
    return !sleeper.running();
  }));
}

TEST_F(RunStateTest, NoSleepBeginsWhileAStopIsRequested) {
  run_state.request_stop();
  runner.clock.sleep(10);
  EXPECT_EQ(clock.elapsed(), 0);
}

TEST_F(RunStateTest, TheLogKeepsItsLastRowsAndARaceEndMarksThePlace) {
  turn_detail_slot(run_state.lock()->status, 24);
  for (int turn = 1; turn <= 125; ++turn) turn_detail_log(runner, "race_rank", turn, "Rank 9");
  turn_detail_log(runner, "race_end", 24, "Derby: Rank 03 of 18");
  turn_detail_log(runner, "race_end", 25, "Rank 1");

  const DynValue rows = status("log");
  // 127 rows are pushed and 120 kept: turns 8 to 125 make 118, and the two race ends complete
  // them.
  ASSERT_EQ(rows.size(), 120u);
  EXPECT_EQ(rows.items().front()["turn"], 8);
  // The id follows the length of the capped list, 120 + 1, and not the number of rows ever pushed,
  // so it is no unique key once the log is full.
  EXPECT_EQ(rows.items().back()["id"], 121);
  // Only turn 24 was given a slot, so the race end of turn 25 leaves no place behind.
  EXPECT_EQ(status("turn_details"), R"({"24": {"place": 3}})"_json);
}

TEST_F(RunStateTest, ALogOrTurnEntryOfAnotherKindIsRefusedAndKept) {
  const auto push = [&](std::string_view action, i64 turn) {
    turn_detail_push(run_state.lock()->status, action, turn, "Rank 2", "10:00:00");
  };
  run_state.lock()->status.set("turn_details", R"({"3": [1], "4": {}})"_json);
  for (const auto& [log, kind] : std::vector<std::pair<DynValue, std::string>>{
           {7, "int"}, {nullptr, "NoneType"}, {"rows", "str"}, {DynObject{}, "dict"}}) {
    run_state.lock()->status.set("log", log);
    EXPECT_EQ(error_of([&] { push("race_end", 4); }),
              "AttributeError: '" + kind + "' object has no attribute 'append'");
    EXPECT_THROW(turn_detail_event(runner, "race_entry", 4, 1001), Error);
    EXPECT_EQ(status("log"), log);
  }
  // The log is still the dict of the last case, yet turn_detail_log does not throw as
  // turn_detail_event did. Turn 3 holds a list and takes no place; turn 4 got its place from push
  // before the append failed.
  turn_detail_log(runner, "race_end", 3, "Rank 1");
  EXPECT_EQ(status("turn_details"), R"({"3": [1], "4": {"place": 2}})"_json);

  // Unlike a log of the wrong kind, a missing one is started anew.
  run_state.lock()->status.remove("log");
  turn_detail_event(runner, "race_entry", "12", nullptr);
  EXPECT_EQ(status("log")[0]["turn"], 12);
  EXPECT_EQ(status("log")[0]["detail"], "");
}

TEST_F(RunStateTest, TheStatusShowsTheRequestsAndTheRecordsOfTheLastTrainee) {
  run_state.session()->store.record_run(R"({"card_id": 100101, "score": 9})"_json, 5);
  // The card_id in career_summary selects whose records the status shows.
  run_state.update({{"career_summary", DynObject{{"card_id", 100101}}}, {"paused", true}});
  run_state.request_pause();

  const DynValue shown = runner_status(run_state, clock.now() + 60);
  EXPECT_EQ(shown["pause_requested"], true);
  EXPECT_EQ(shown["session"]["stats"]["runtime_sec"], 60);
  EXPECT_EQ(shown["session"]["records"]["trainee"].size(), 1u);
  EXPECT_TRUE(shown["session"]["error"].is_null());
  EXPECT_TRUE(run_state.flags().parked);
}

TEST_F(RunStateTest, TheStatusIsReadableWhileTheSessionIsBeingWritten) {
  // Held during the check below, so the reader can finish only if set, get and flags do without
  // the session's lock.
  auto writing = run_state.session();
  std::atomic<bool> read = false;
  Thread reader("reader", [&] {
    run_state.set("turn", 12);
    read = run_state.get("turn") == 12 && !run_state.flags().running;
  });
  EXPECT_TRUE(eventually([&] { return read.load(); }));
  // Locals are destroyed in reverse order, reader before writing, so the lock is given up here to
  // let a blocked reader end.
  writing.held().unlock();
}

TEST_F(RunStateTest, DamagedRecordsCostTheStatusOnlyThoseRecords) {
  runtime.write("career_records.json", R"({"overall": [7]})");
  RunState damaged(SessionStatsStore(runtime.path(), clock.now()));

  const DynValue session = runner_status(damaged, clock.now())["session"];
  EXPECT_EQ(session["records"], DynObject{});
  EXPECT_EQ(session["stats"]["seq"], 1);
  EXPECT_THAT(session["error"].text(), testing::StartsWith("records_snapshot: dictionary update"));
}

TEST_F(RunStateTest, TheTimedApiAlsoTimesACallThatFails) {
  api.once("load_career", [&](const DynValue&) -> DynValue {
    clock.advance(0.5);
    throw game::not_logged_in();
  });
  TimedCareerApi timed(api, clock);
  EXPECT_EQ(error_of([&] { timed.load_career(); }), "AuthError: Not logged in");
  // This call leaves no entry, so the count below stays at one.
  timed.viewer_id();

  ASSERT_EQ(timed.calls().size(), 1u);
  EXPECT_EQ(timed.calls()[0].operation, "load_career");
  EXPECT_EQ(timed.calls()[0].seconds, 0.5);
}

}  // namespace
}  // namespace velmor::career
