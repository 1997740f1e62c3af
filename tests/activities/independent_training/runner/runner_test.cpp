/*
 * Drives Independent Training runs, collections by hand and veteran clean-ups against a practice
 * game server, then judges them by two sources: the server's ledger of deeds, and the runner's
 * status, log and stored records. The fixture puts the client wrapper, the skill catalogue and the
 * runner on one shared clock, so waiting out a session costs no real time. A test sets hooks,
 * faults or stored records first, then calls the runner, and only afterwards reads the ledger.
 * Ledger counts add up over a whole test, so tests with several rounds compare differences. Two
 * starts are used: the fixture's short one, and the session code's own, which some tests plug in
 * over it.
 */
#include <set>

#include "activities/independent_training/runner/it_collect.h"
#include "activities/independent_training/runner/it_cycle.h"
#include "activities/independent_training/runner/it_run_progress.h"
#include "activities/independent_training/runner/it_runner_main.h"
#include "activities/independent_training/runner/it_skill_catalog.h"
#include "activities/independent_training/runner/it_start_plug.h"
#include "activities/independent_training/runner/it_veteran_cleanup.h"
#include "activities/independent_training/runner/it_wait_reason.h"
#include "activities/independent_training/runner/live_it_game_api.h"
#include "activities/independent_training/sessions/agenda_build.h"
#include "activities/independent_training/sessions/session_start.h"
#include "career/support/practice_account.h"
#include "core/json/json.h"
#include "data/lookup/game_data_lookup.h"
#include "practice/independent/idle_calls.h"
#include "practice/independent/idle_rules.h"
#include "practice/support/idle_start.h"

namespace velmor::activities {
namespace {

// The runner of the practice account over the real client; sessions pass on the shared clock.
class PracticeRunner : public career::PracticeAccount {
 protected:
  // The members are already built when this body runs, so it can wire them together. The runner
  // gets a bare pointer to skills, which is declared before the runner and therefore destroyed
  // after it.
  PracticeRunner() {
    runner.skill_catalog = &skills;
    runner.fallback_setup = start_request()["single_mode_start_common"];
    // The default start drops the account reading, setup, options and last number it is given and
    // works from the practice request alone. Tests that need the real start logic overwrite this
    // hook before they call run.
    runner.session_start = [this](ItRunner& self, ItGameApi& api, const ItAccountReading&,
                                  const DynValue&, const DynValue&,
                                  u32) { return start_session(self, api); };
  }

  // Built anew on each call from the server's current game, so a request taken after a run
  // reflects what that run changed.
  DynValue start_request() { return practice::idle_start_request(server.backstage()->game); }

  // What the start code does with an accepted start: it learns the clock offset from the
  // session's times and shows its end.
  ItStartResult start_session(ItRunner& self, ItGameApi& api) {
    // The refusal path reports through start_state and not through the return value: the empty
    // result only says that nothing started, while the code and the outcome tell the runner why.
    // Errors of other types pass through uncaught.
    const DynValue request = start_request();
    ItStartRequest start{.budget = 20};
    try {
      const DynValue reply =
          api.start(request["single_mode_start_common"], request["start_info"], start);
      const DynValue& progress = it_reply_data(reply)["progress_info"];
      // The offset is server time minus local time, taken from a session that has just begun. If
      // the reply says 1000 while the clock reads 400, the offset is 600, and an end time of 4000
      // is shown as 3400 on the local clock.
      const double begun = *it_server_time_parse(progress["start_time"]);
      self.clock_offset = begun - clock.now();
      self.clock_offset_learned = true;
      // The parse needs the offset, so it has to come after the offset is worked out; its
      // seconds_left is what the runner is told to wait for.
      const ItProgress read = it_progress_parse(reply, self.clock_offset, clock);
      self.handle.status->lock()->session_ends_at =
          *it_server_time_parse(progress["end_time"]) - self.clock_offset;
      return {.started = true, .seconds_left = read.seconds_left};
    } catch (const game::GameApiError& error) {
      self.start_state->refusal_code = error.code();
      self.start_state->step_outcome = ItStepOutcome::Refusal;
      return {};
    }
  }

  // Comes back when the run is over, so tests can check the ledger and status on the next line.
  // Anything that must happen during the run, such as a stop, has to be arranged beforehand
  // through clock.on_wait or a runner hook.
  void run(i64 sessions, DynValue options = DynObject{}) {
    it_runner_main(runner, {.game = live,
                            .options = std::move(options),
                            .run_request = DynObject{},
                            .sessions = sessions,
                            .cycle_step = it_cycle_step});
  }

  std::string message() { return handle.status->lock()->message; }
  size_t deeds(practice::Deed deed) { return ledger().count(deed); }

  game::AccountProgress progress;
  // Members are initialised in the order they are declared: live takes progress, and runner takes
  // handle, so neither pair may be swapped.
  LiveItGameApi live{game.client, progress, clock};
  ItSkillBuyerCatalog skills{[this] { return skill_data.current(); }, clock};
  // The fixture already owns the clock, so the shared pointer gets a deleter that does nothing; a
  // default deleter would free an object it does not own.
  ItRunnerHandle handle{.clock = std::shared_ptr<Clock>(&clock, [](Clock*) {})};
  ItRunner runner{handle, std::make_shared<ItRecordStore>(runtime / "it")};
};

// Three sessions give three reports, three starts and three banks. The dailies hook also runs
// three times, so it is called once for each session and not just in the two gaps between them.
TEST_F(PracticeRunner, ARunOfThreeSessionsStartsWaitsOutAndBanksEachThenEnds) {
  std::vector<DynValue> reports;
  runner.hooks.completion = [&](const DynValue& report) { reports.push_back(report); };
  int dailies = 0;
  // The flag and the hook are set together: the flag switches the dailies on, and the hook
  // supplies the work and its log lines.
  runner.dailies_between = true;
  runner.hooks.dailies_between = [&] {
    ++dailies;
    return std::vector<std::string>{"Dailies between careers: done."};
  };
  run(3);
  EXPECT_EQ(reports.size(), 3u);
  EXPECT_EQ(dailies, 3);
  EXPECT_EQ(deeds(practice::Deed::IdleStarted), 3);
  EXPECT_EQ(deeds(practice::Deed::IdleBanked), 3);
  // total sums the amounts of the entries, where count gives their number, so this checks the TP
  // paid and not how often it was paid.
  EXPECT_EQ(ledger().total(practice::Deed::TpSpent), 3 * practice::kIdleTpCost);
  EXPECT_EQ(deeds(practice::Deed::CaratsSpent), 0);
  EXPECT_FALSE(log.contains("gain_skills failed")) << log.text().substr(0, 2000);
  EXPECT_EQ(message(), "Finished — session limit reached.");
  EXPECT_EQ(handle.status->lock()->sessions_completed, 3);
  EXPECT_FALSE(runner.active);
  // A finished run must leave no progress record, because the next start would take one for an
  // interrupted run and continue it.
  EXPECT_FALSE(runner.record_store->load_progress_record().has_value());
  // Each session is waited out to its end and a margin, in slices the stop flag can cut.
  EXPECT_GE(clock.elapsed(), 3 * (practice::kIdleSessionSeconds + 15.0));
  // Short slices are also what lets the stop test further down ask for a stop after 600 seconds
  // and expect the run to end before 620.
  for (const double wait : clock.waits()) EXPECT_LE(wait, 5.0);
}

// The stored record says 2 of 3 are done, so run(1) asks for just the one that is left. One
// session is banked, while the log still speaks of the run of 3. The record carries the viewer id
// as text, the same form the other tests use as its key.
TEST_F(PracticeRunner, ARestartContinuesTheStoredRunWithinItsTarget) {
  runner.record_store->save_progress_record(
      it_progress_record_json({.viewer_id = std::to_string(account().viewer_id),
                               .target = 3,
                               .done = 2,
                               .updated_at = clock.now()}));
  run(1);
  EXPECT_EQ(deeds(practice::Deed::IdleBanked), 1);
  const std::vector<ItStatusLine> log = handle.status->lock()->log;
  EXPECT_TRUE(std::ranges::any_of(log, [](const ItStatusLine& line) {
    return line.detail == "Continuing a run of 3 sessions after a restart: 2 done, 1 left.";
  }));
  EXPECT_EQ(message(), "Finished — session limit reached.");
}

// A program killed after a bank is filed and before the run counts it leaves the progress record
// as it stands while the bank is filed; the next start counts that bank, and only once.
TEST_F(PracticeRunner, ABankFiledBeforeAKillIsCountedOnceByTheNextStart) {
  // Holds the progress record as it stood inside the first completion hook, which is the state a
  // kill at that moment would leave on disk.
  std::optional<DynValue> left_by_kill;
  std::set<std::string> filed;
  runner.hooks.completion = [&](const DynValue& report) {
    filed.insert(py_str(report["run_id"]));
    // Only the first bank is caught. The second call must not overwrite it, or the record would
    // already count one session and the case under test would be lost.
    if (!left_by_kill) left_by_kill = runner.record_store->load_progress_record();
  };
  run(2);
  ASSERT_EQ(filed.size(), 2u);
  ASSERT_TRUE(left_by_kill.has_value());

  const std::string key = std::to_string(account().viewer_id);
  // Stands for the history lookup. It reads the set by reference, so clearing the set later
  // changes its answers without setting the hook again.
  runner.hooks.run_filed = [&](const std::string& run_id) { return filed.contains(run_id); };
  // Puts the early record back in place of whatever the completed run left, as if the program had
  // died after the first bank.
  runner.record_store->save_progress_record(*left_by_kill);
  // The target is 2 and the record counts none, but its bank is in the history, so settling gives
  // 1 done and 1 left. The settled count is stored too, which is why the repeated call below still
  // gives 1 and not 2.
  const ItRunCounter counter = it_run_counter_settle(runner, key, 2);
  EXPECT_EQ(counter.done_before, 1) << json_dumps(*left_by_kill);
  EXPECT_EQ(counter.left, 1);
  // Counted once: a second start finds it counted.
  EXPECT_EQ(it_run_counter_settle(runner, key, 2).done_before, 1);

  // A bank that never reached the history is not counted.
  runner.record_store->save_progress_record(*left_by_kill);
  // With the history emptied, the same record gives 0 done: the filed report decides, not the
  // record's mention of a bank.
  filed.clear();
  EXPECT_EQ(it_run_counter_settle(runner, key, 2).done_before, 0);
}

// The session is started straight on the server, past the runner, which therefore has no record of
// it. The ledger counts that start as well, so a total of 1 means the runner started none of its
// own, and the bank alone used up run(1).
TEST_F(PracticeRunner, ASessionRunningAtStartUpIsBankedOnceAndCounted) {
  const DynValue request = start_request();
  const i64 viewer_id = account().viewer_id;
  ASSERT_EQ(server.backstage()->game.call(viewer_id, "it_start", request).code, practice::kSuccess);
  run(1);
  EXPECT_EQ(deeds(practice::Deed::IdleStarted), 1);
  EXPECT_EQ(deeds(practice::Deed::IdleBanked), 1);
  EXPECT_EQ(message(), "Finished — session limit reached.");
}

TEST_F(PracticeRunner, AStopDuringTheWaitEndsTheRunAndLeavesTheSessionRunning) {
  // The stop is asked for from inside a wait, once 600 seconds have passed. That is well within
  // the first session, so the ledger shows one start and no bank.
  clock.on_wait = [this](double) {
    if (clock.elapsed() > 600) it_stop_request(handle);
  };
  run(3);
  EXPECT_EQ(deeds(practice::Deed::IdleStarted), 1);
  EXPECT_EQ(deeds(practice::Deed::IdleBanked), 0);
  EXPECT_EQ(message(), "Stopped. Any session already running continues.");
  EXPECT_LT(clock.elapsed(), 620);
}

// Collecting by hand takes two steps: it_collect_now banks the career and hands over its record,
// and it_hand_collect_count then moves the interrupted run's counter. The stored 1 of 3 becomes 2
// of 3.
TEST_F(PracticeRunner, ACareerCollectedByHandIsBankedOnceAndCountsTowardTheInterruptedRun) {
  const DynValue request = start_request();
  const i64 viewer_id = account().viewer_id;
  ASSERT_EQ(server.backstage()->game.call(viewer_id, "it_start", request).code, practice::kSuccess);
  // Moves the clock to the end of the session; the career has to be finished before it can be
  // collected.
  clock.advance(practice::kIdleSessionSeconds);
  runner.record_store->save_progress_record(
      it_progress_record_json({.viewer_id = std::to_string(viewer_id), .target = 3, .done = 1}));

  std::vector<DynValue> recorded;
  const auto banked = it_collect_now(runner, live, DynObject{},
                                     [&](const DynValue& record) { recorded.push_back(record); });
  // The result is a variant, and its bool tells whether a career was banked. std::get throws if
  // the other alternative is held, so an error also fails the test here.
  ASSERT_EQ(std::get<bool>(banked), true);
  EXPECT_EQ(deeds(practice::Deed::IdleBanked), 1);
  it_hand_collect_count(runner, viewer_id);
  EXPECT_EQ(handle.status->lock()->log.back().detail,
            "The career collected by hand counts toward the interrupted run: 2 of 3.");
  EXPECT_EQ(it_run_progress_load(*runner.record_store, std::to_string(viewer_id)),
            (std::pair<i64, i64>{3, 2}));

  // Nothing is left to collect, which is a plain false and not an error, and the ledger keeps its
  // single bank.
  EXPECT_EQ(std::get<bool>(it_collect_now(runner, live, DynObject{}, {})), false);
  EXPECT_EQ(deeds(practice::Deed::IdleBanked), 1);
}

// The run's completion hook and the callback for collecting by hand both push into one vector. One
// run and one collection must give 2 entries; a career passed to both would give 3.
TEST_F(PracticeRunner, ACollectByHandAfterARunFilesTheCareerOnce) {
  std::vector<DynValue> filed;
  runner.hooks.completion = [&](const DynValue& report) { filed.push_back(report); };
  run(1);
  ASSERT_EQ(filed.size(), 1u);
  // A session that the user started after the run, finished and collected by hand.
  const DynValue request = start_request();
  const i64 viewer_id = account().viewer_id;
  ASSERT_EQ(server.backstage()->game.call(viewer_id, "it_start", request).code, practice::kSuccess);
  clock.advance(practice::kIdleSessionSeconds);
  const auto banked = it_collect_now(runner, live, DynObject{},
                                     [&](const DynValue& record) { filed.push_back(record); });
  ASSERT_EQ(std::get<bool>(banked), true);
  EXPECT_EQ(deeds(practice::Deed::IdleBanked), 2);
  EXPECT_EQ(filed.size(), 2u) << "the career collected by hand filed twice";
  // The run's own hook is back for its next bank.
  ASSERT_TRUE(runner.hooks.completion);
  // Calls the hook directly to show that it is the run's own again: it still adds to filed, which
  // goes from 2 to 3.
  runner.hooks.completion(DynObject{});
  EXPECT_EQ(filed.size(), 3u);
}

// Parents of the current setup must survive whatever their rank, and the limit of 3 is an upper
// bound: the keep rules may leave fewer to delete.
TEST_F(PracticeRunner, TheBoxCleanUpDeletesOnlyWhatTheKeepRulesAndTheLiveListAllow) {
  const DynValue veterans = it_reply_data(live.trained_chara_list())["trained_chara_array"];
  // With five or more veterans, at least three remain once the two parents are set aside, as many
  // as the limit allows.
  ASSERT_GT(veterans.items().size(), 4u);
  const std::vector<DynValue> parents = {
      runner.fallback_setup["start_chara"]["succession_trained_chara_id_1"],
      runner.fallback_setup["start_chara"]["succession_trained_chara_id_2"]};
  const auto cleaned = it_veteran_cleanup(live, 3, parents, veterans);
  ASSERT_TRUE(std::holds_alternative<CleanupOutcome>(cleaned));
  const CleanupOutcome& outcome = std::get<CleanupOutcome>(cleaned);
  const std::vector<practice::LedgerEntry> deleted = ledger().of(practice::Deed::VeteranDeleted);
  // The ledger holds one entry for each deleted veteran, not one for each request, so it can be
  // compared with the outcome's list.
  EXPECT_EQ(deleted.size(), outcome.deleted.size());
  EXPECT_LE(outcome.deleted.size(), 3u);
  for (const i64 id : outcome.deleted) {
    EXPECT_NE(DynValue(id), parents[0]);
    EXPECT_NE(DynValue(id), parents[1]);
  }
  // A second look finds those gone, and deletes no more than the rules allow again.
  const auto again = it_veteran_cleanup(live, 3, parents, veterans);
  // The second call gets the same list as the first, read before anything was deleted, so it still
  // names veterans that are gone. Where one of them turns up under kept, the reason must be that
  // it is no longer on the account.
  for (const auto& [id, reason] : std::get<CleanupOutcome>(again).kept) {
    if (std::ranges::find(outcome.deleted, id) != outcome.deleted.end()) {
      EXPECT_EQ(reason, "not on the account (already deleted?)");
    }
  }
}

// Weak copies of one veteran of the account, which no keep rule holds back.
void weak_veterans_add(practice::Account& account, int count) {
  // Taken as a copy because push_back can reallocate the vector, which would leave a reference to
  // its front element dangling. The account must already hold at least one veteran.
  const practice::Veteran model = account.veterans.front();
  for (int copy = 1; copy <= count; ++copy) {
    practice::Veteran weak = model;
    // Ids and scores rise together: copy 1 is id 9001 with score 1001, copy 2 is 9002 with 1002.
    // The lowest ids are thus the weakest, and tests can name the expected deletions by id.
    weak.id = 9000 + copy;
    weak.rank_score = 1000 + copy;
    weak.sparks = {101};
    weak.locked = false;
    account.veterans.push_back(weak);
  }
}

TEST_F(PracticeRunner, TheBoxCleanUpChoosesFromTheGamesListAndFreesTheWeakest) {
  weak_veterans_add(account(), 4);
  const DynArray candidates =
      it_cleanup_candidates(it_reply_data(live.trained_chara_list()),
                            data::GameDataLookup(data.service.holder().current()));
  // With a limit of 2 and no parents to protect, the weakest two go, weakest first: 9001 and 9002,
  // while 9003 and 9004 stay.
  const auto cleaned = it_veteran_cleanup(live, 2, {}, candidates);
  ASSERT_TRUE(std::holds_alternative<CleanupOutcome>(cleaned));
  EXPECT_EQ(std::get<CleanupOutcome>(cleaned).deleted, (std::vector<i64>{9001, 9002}));
  EXPECT_EQ(deeds(practice::Deed::VeteranDeleted), 2u);
}

// The game can carry out a deletion and still refuse it: the live list shows what went, and
// nothing it no longer holds is sent again (each would be refused as unknown and kept).
TEST_F(PracticeRunner, ARefusedBoxCleanUpThatTheGameCarriedOutSendsNothingAgain) {
  // Two rounds of two deletions use up four of the eight copies, so the second round still finds
  // enough weak veterans.
  weak_veterans_add(account(), 8);
  // (A 205 is asked again by the client itself, before the clean-up sees the refusal.)
  for (const i64 code : {102, 213}) {
    // Read again in each round, since the round before has shortened the box and an old list would
    // offer veterans that are gone.
    const DynArray veterans =
        it_cleanup_candidates(it_reply_data(live.trained_chara_list()),
                              data::GameDataLookup(data.service.holder().current()));
    const size_t deleted_before = deeds(practice::Deed::VeteranDeleted);
    const size_t refused_before = deeds(practice::Deed::Refused);
    inject({.endpoint = "veteran_delete",
            .kind = practice::FaultKind::RefuseApplied,
            .code = static_cast<int>(code)});
    const auto cleaned = it_veteran_cleanup(live, 2, {}, veterans);
    // The text after << is evaluated only when the check fails. This matters here, since std::get
    // would throw on a good outcome, and for the kept check below, where front() must not be
    // called on an empty list.
    ASSERT_TRUE(std::holds_alternative<CleanupOutcome>(cleaned))
        << code << ": " << std::get<std::string>(cleaned);
    const CleanupOutcome& outcome = std::get<CleanupOutcome>(cleaned);
    EXPECT_EQ(outcome.deleted.size(), 2u) << code;
    EXPECT_EQ(deeds(practice::Deed::VeteranDeleted) - deleted_before, 2u) << code;
    EXPECT_TRUE(outcome.kept.empty()) << code << ": " << outcome.kept.front().second;
    // The injected refusal does not enter the ledger as Refused, but a second request for veterans
    // already gone would. An unchanged count therefore proves that nothing was sent twice.
    EXPECT_EQ(deeds(practice::Deed::Refused), refused_before) << code << ": sent again";
  }
}

// The game applies the delete and still refuses it; the client sends it once more, as it does
// after a sign-in or a 205, and the game refuses that, since the veterans are gone. Alone or in a
// batch, they were deleted, and the clean-up says so.
TEST_F(PracticeRunner, ABoxCleanUpRefusedWhenSentAgainCountsWhatTheGameDeleted) {
  weak_veterans_add(account(), 8);
  // A limit of 1 sends a single veteran and 2 sends a batch; together they use three of the eight
  // copies. Both must count what the live list shows as gone, though the last answer the client
  // got was a refusal.
  for (const i64 limit : {1, 2}) {
    const DynArray veterans =
        it_cleanup_candidates(it_reply_data(live.trained_chara_list()),
                              data::GameDataLookup(data.service.holder().current()));
    const size_t deleted_before = deeds(practice::Deed::VeteranDeleted);
    const size_t refused_before = deeds(practice::Deed::Refused);
    inject({.endpoint = "veteran_delete", .kind = practice::FaultKind::RefuseApplied, .code = 205});
    const auto cleaned = it_veteran_cleanup(live, limit, {}, veterans);
    ASSERT_TRUE(std::holds_alternative<CleanupOutcome>(cleaned))
        << limit << ": " << std::get<std::string>(cleaned);
    const CleanupOutcome& outcome = std::get<CleanupOutcome>(cleaned);
    EXPECT_EQ(std::ssize(outcome.deleted), limit);
    EXPECT_EQ(deeds(practice::Deed::VeteranDeleted) - deleted_before, static_cast<size_t>(limit));
    EXPECT_TRUE(outcome.kept.empty()) << limit << ": " << outcome.kept.front().second;
    // The game refused only what was sent again.
    EXPECT_GT(deeds(practice::Deed::Refused), refused_before) << limit;
  }
}

// The same run with the session code's own start: start info, Agenda, TP and succession point.
TEST_F(PracticeRunner, TheSessionCodesStartRunsTwoSessions) {
  // Replaces the fixture's short start. The game data come through a callback, so each use reads
  // the snapshot that is current at that moment.
  runner.session_start =
      it_session_start_plug({.game_data = [this] { return data.service.holder().current(); }});
  run(2);
  EXPECT_EQ(deeds(practice::Deed::IdleStarted), 2) << message();
  EXPECT_EQ(deeds(practice::Deed::IdleBanked), 2);
  EXPECT_EQ(message(), "Finished — session limit reached.");
}

TEST_F(PracticeRunner, AFullBoxWithoutAutoDeleteWaitsAndSaysHowToFreeASlot) {
  runner.session_start =
      it_session_start_plug({.game_data = [this] { return data.service.holder().current(); }});
  // Capacity equal to the number held leaves no free slot, so the very first start is refused.
  account().veteran_capacity = static_cast<int>(account().veterans.size());
  // Nothing in this test frees a slot, so the run would go on retrying; the stop at the first
  // retry wait is what ends it.
  clock.on_wait = [this](double) {
    if (handle.run_info->lock()->phase == "retrying") it_stop_request(handle);
  };
  run(1);
  EXPECT_EQ(deeds(practice::Deed::IdleStarted), 0);
  EXPECT_EQ(deeds(practice::Deed::VeteranDeleted), 0);
  const std::vector<ItStatusLine> log = handle.status->lock()->log;
  EXPECT_TRUE(std::ranges::any_of(log, [](const ItStatusLine& line) {
    return line.detail.starts_with(
        "Veteran storage is full (code 2511) - Independent Training "
        "can't start until a slot is freed.");
  })) << log.back().detail;
}

}  // namespace
}  // namespace velmor::activities

namespace velmor::activities {
namespace {

// The session record is written before the start goes out, so that a start applied by the game
// but never answered is found again; a start the game refused leaves none behind.
TEST_F(PracticeRunner, AStartLeavesItsSessionRecordUnlessTheGameRefusedIt) {
  // In the first row the game applies the start but its reply is lost, so the record must remain
  // and lead to one bank. In the second the start is refused with 2509, so no record and no bank
  // may remain.
  const struct {
    practice::FaultKind kind;
    int code;
    bool record_after_the_start;
    int banked;
  } cases[] = {{practice::FaultKind::LoseReply, 0, true, 1},
               {practice::FaultKind::Refuse, 2509, false, 0}};
  for (const auto& row : cases) {
    SCOPED_TRACE(static_cast<int>(row.kind));
    const size_t banked_before = deeds(practice::Deed::IdleBanked);
    size_t reports = 0;
    runner.hooks.completion = [&](const DynValue&) { ++reports; };
    runner.session_start =
        it_session_start_plug({.game_data = [this] { return data.service.holder().current(); }});
    // times = -1 keeps the fault in force until faults.clear() below, so a repeated start within
    // the same attempt meets it too.
    inject({.endpoint = "it_start", .kind = row.kind, .code = row.code, .times = -1});
    // The outer optional tells whether a retry wait was reached at all, the inner one whether a
    // session record was stored then. A single optional could not tell a missing record from a
    // wait that never came.
    std::optional<std::optional<DynValue>> record_at_wait;
    clock.on_wait = [&](double) {
      // Acts once, at the first retry wait; later waits must not replace the record seen there.
      if (record_at_wait || handle.run_info->lock()->phase != "retrying") return;
      record_at_wait = runner.record_store->load_session_record();
      server.backstage()->faults.clear();
      // With the faults cleared, the next try would start a session and bank it, so the refused
      // row stops here to keep its count at 0. The other row goes on, finds the session already
      // running and banks it.
      if (!row.record_after_the_start) it_stop_request(handle);
    };
    run(1);
    ASSERT_TRUE(record_at_wait.has_value()) << message();
    EXPECT_EQ(record_at_wait->has_value(), row.record_after_the_start);
    if (row.record_after_the_start) {
      EXPECT_EQ((**record_at_wait)["viewer_id"], DynValue(std::to_string(account().viewer_id)));
      // The record is written before the start is sent, and the end time would come from the
      // reply, so it is still null.
      EXPECT_TRUE((**record_at_wait)["ends_at"].is_null()) << "the start had no answer";
    }
    EXPECT_EQ(deeds(practice::Deed::IdleBanked) - banked_before, static_cast<size_t>(row.banked));
    EXPECT_EQ(reports, static_cast<size_t>(row.banked)) << "each banked session is reported";
    EXPECT_FALSE(runner.record_store->load_session_record()) << "banked or never started";
    // Both rows share one runner, so what the first run left in it, or the stop asked for in the
    // second, must be reset.
    it_runner_reset_for_run(runner);
  }
  // Counted over both rows: one start from the lost reply, none from the refusal.
  EXPECT_EQ(deeds(practice::Deed::IdleStarted), 1) << "the lost reply was never resent";
}

}  // namespace
}  // namespace velmor::activities

namespace velmor::activities {
namespace {

// The fan fills of the practice trainee's agenda, over the practice game's own data.
TEST_F(PracticeRunner, EachFanFillAddsRacesToFreeTurnsAndTheStartRunsThem) {
  // Each row switches on one fill by its own key. The null value of _fan_fill still fills, while
  // the last block of the test shows that false turns it off.
  const struct {
    const char* key;
    DynValue value;
    const char* mode;
    const char* opening;
  } cases[] = {{"_fill_g1_races", true, "all_g1", "All G1s: adding "},
               {"_fan_farm", "yes", "fan_farm", "Fan farming: adding "},
               {"_fan_fill", DynValue(), "fan_support", "Fan support: adding "}};
  // The builds receive *game_data, so this pointer has to be held until the last of them is done.
  const data::SharedGameData game_data = data.service.holder().current();
  const DynValue setup = start_request()["single_mode_start_common"];
  for (const auto& row : cases) {
    SCOPED_TRACE(row.mode);
    const ItAgenda agenda = it_agenda_build({.game_data = *game_data, .handle = handle},
                                            DynObject{}, DynObject{{row.key, row.value}}, setup);
    // An assertion and not an expectation, because the checks below dereference fill_message,
    // which is empty when nothing was filled.
    ASSERT_FALSE(agenda.added_races.empty());
    EXPECT_EQ(agenda.fill_mode, row.mode);
    EXPECT_TRUE(agenda.fill_message->starts_with(row.opening)) << *agenda.fill_message;
    // The other options are empty, so the request's extra races are exactly those the fill added.
    EXPECT_EQ(agenda.start_request["extra_race_list"].items().size(), agenda.added_races.size());
  }
  const ItAgenda none = it_agenda_build({.game_data = *game_data, .handle = handle}, DynObject{},
                                        DynObject{{"_fan_fill", false}}, setup);
  EXPECT_TRUE(none.added_races.empty());
  EXPECT_FALSE(none.fill_message);
}

}  // namespace
}  // namespace velmor::activities
