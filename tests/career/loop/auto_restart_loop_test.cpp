// Whole runs against the practice game, on the real threads.
#include "accounts/state/account_files.h"
#include "career/loop/box_cleanup.h"
#include "career/loop/career_loop.h"
#include "career/loop/loop_end.h"
#include "career/start/career_clock.h"
#include "career/start/career_start.h"
#include "career/support/practice_account.h"
#include "core/files/files.h"
#include "data/files/file_names.h"
#include "practice/account/founders.h"

namespace velmor::career {
namespace {

using practice::Deed;
using practice::FaultKind;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

// Drives whole runs through CareerSystem and keeps what its hooks report. The loop works on its
// own threads, so a test reads `reason` and `finished` after the run has been joined, while what
// must happen in mid-run goes through a hook such as `after_career`.
struct Run : PracticeAccount {
  Run() {
    CareerHooks& hooks = careers.context.hooks;
    hooks.bot_stopped_report = [this](std::string_view text, const DynValue&) { reason = text; };
    hooks.career_report = [this](const FinishedCareer& career) {
      finished.push_back(career.status);
      // An unset std::function throws when called, and a test need not set this one.
      if (after_career) after_career();
    };
  }

  // Both answer why the run ended.
  std::string run() {
    // The start is made here, outside the loop, and its reply is handed over, so the loop takes up
    // a career that is already open. A null `detail` means that the start was not refused.
    const DynValue answer = career_start(careers.context, request);
    EXPECT_EQ(answer["detail"], DynValue());
    return resume(answer["result"]);
  }
  std::string resume(DynValue reply = {}) {
    // A stop requested in an earlier run of the same test would otherwise still stand when the
    // career is resumed.
    careers.clear_stop();
    careers.career_loop_start(request, *presets.get_cached("Plain"), std::move(reply));
    // After the join the loop no longer writes to the members of this fixture, so they can be read
    // without a lock.
    EXPECT_TRUE(careers.join());
    EXPECT_FALSE(careers.loop_active() || run_state.running());
    // Emptied on the way out, so that a second run in the same test cannot pass on the reason of
    // the first.
    return std::exchange(reason, "");
  }

  // A limit of 0 leaves the number of careers open, so the loop goes on until something else ends
  // it.
  void repeat(i64 run_limit) {
    request.dev_mode = true;
    request.dev_run_limit = run_limit;
  }

  // A speed of 1 is reached from the first turn on, so the rule fits whatever career is being
  // played.
  void discard_every_career() {
    edit_preset(R"({"stop_when": [{"on": "stat", "what": "speed", "value": 1,
                                   "then": "discard"}]})"_json);
  }

  // The first career is thrown away at once, which is the quickest way to the next start. The one
  // after it stops on its second turn.
  std::string run_to_second_start(const std::function<void()>& before_second_start) {
    // A discarded career does not use up the single run, so the loop starts another one without
    // repeat().
    discard_every_career();
    // Called between the delete and the next start. The preset is changed while the loop runs:
    // without the empty `stop_when` the second career would be thrown away as well. The references
    // captured here hold because run() joins before it returns.
    careers.context.hooks.career_abandoned = [&](auto&&...) {
      edit_preset(R"({"stop_when": [], "stop_on_turn": 2})"_json);
      before_second_start();
    };
    return run();
  }

  std::string reason;
  DynArray finished;
  std::function<void()> after_career;
  // Declared last and so destroyed first: its hooks write to the members above, which have to
  // outlive it.
  CareerSystem careers{setup()};
};

// `own_mechanic` is the deed that the ledger must show at least once, as proof that the scenario's
// own part was played and not just passed through.
struct Scenario {
  i64 id;
  Deed own_mechanic;
};

struct WholeCareer : Run, testing::WithParamInterface<Scenario> {};

TEST_P(WholeCareer, IsPlayedToItsFinishWithinTheRules) {
  request.scenario_id = GetParam().id;
  ASSERT_EQ(run(), "Single Run Finished") << run_state.get("last_error").text();
  EXPECT_THAT(ledger().refusals(), IsEmpty());
  EXPECT_GT(ledger().count(GetParam().own_mechanic), 0);
  EXPECT_GT(ledger().count(Deed::SkillBought), 0);
  EXPECT_EQ(ledger().count(Deed::CaratsSpent), 0);
  // A run can recover from a crash and still end with the right reason, so the log is searched as
  // well.
  EXPECT_FALSE(log.contains("RUNNER CRASH") || log.contains("Career over"));

  // An assertion, because the lines below index the first entry.
  ASSERT_EQ(finished.size(), 1);
  // The game's own record of the finish is the measure: its subject is the veteran's id and its
  // amount the rank score, and both the report and the results file have to agree with it.
  const auto ending = ledger().of(Deed::CareerFinished).at(0);
  EXPECT_EQ(ending.note, "completed");
  EXPECT_EQ(finished[0]["career_summary"]["trained_chara_id"], ending.subject);
  EXPECT_EQ(finished[0]["career_summary"]["rank_score"], ending.amount);
  // The stored start time must be gone after a finish, or the next career would be taken to have
  // begun with this one.
  EXPECT_FALSE(career_clock_started_at(settings));

  const Path results = runtime / data::file::kBotLogsFolder / data::file::kCareerResults;
  DynValue row;
  // The row may reach the disk after the loop has ended, so the file is polled, and a read that
  // fails counts as not there yet.
  EXPECT_TRUE(
      eventually([&] { return attempt([&] { row = read_json_file(results); }) && row.truthy(); }));
  EXPECT_EQ(row["run_id"], finished[0]["run_id"]);
  EXPECT_EQ(row["rank_score"], ending.amount);
}

TEST_P(WholeCareer, IsFinishedOnceOverALineThatKeepsFailing) {
  request.scenario_id = GetParam().id;
  // Started before the faults are injected, so that they hit the loop and not the start itself.
  const DynValue answer = career_start(careers.context, request);
  for (const FaultKind kind : {FaultKind::DropRequest, FaultKind::LoseReply}) {
    // With `times` at -1 the fault never runs out, and it strikes about 2 requests in 100.
    inject({.kind = kind, .times = -1, .percent = 2});
  }
  for (const int code : {205, 208}) inject({.code = code, .times = -1, .percent = 2});
  EXPECT_EQ(resume(answer["result"]), "Single Run Finished");
  // Counted on both sides: a finish repeated after a lost answer must neither happen twice in the
  // game nor be reported twice.
  EXPECT_EQ(ledger().count(Deed::CareerFinished), 1);
  EXPECT_EQ(finished.size(), 1);
  EXPECT_EQ(ledger().count(Deed::CaratsSpent), 0);
}

// The account holds veterans of the trainee from before this career: none of them is its finish.
TEST_P(WholeCareer, IsFinishedOnceWhenItsFinishNeverReachedTheGame) {
  request.scenario_id = GetParam().id;
  // The dropped request leaves no deed, so the one finish in the ledger has to come from a repeat.
  // The loop must first find out that the career is still open, without taking an older veteran
  // for its result.
  inject({.endpoint = "finish_career", .kind = FaultKind::DropRequest});
  EXPECT_EQ(run(), "Single Run Finished") << run_state.get("last_error").text();
  ASSERT_EQ(ledger().count(Deed::CareerFinished), 1);
  ASSERT_EQ(finished.size(), 1);
  EXPECT_EQ(finished[0]["career_summary"]["trained_chara_id"],
            ledger().of(Deed::CareerFinished).at(0).subject);
}

INSTANTIATE_TEST_SUITE_P(InEveryScenario, WholeCareer,
                         testing::Values(Scenario{1, Deed::RaceRun}, Scenario{2, Deed::TeamRaceRun},
                                         Scenario{3, Deed::SongLearned},
                                         Scenario{4, Deed::ShopItemUsed},
                                         Scenario{5, Deed::SpiritUsed}),
                         [](const auto& test) { return std::to_string(test.param.id); });

// The ledger is compared as a whole, so one deed more, less or in another place fails the test.
TEST(Runs, WithTheSameSeedMakeTheSameDecisions) {
  // Overriding TestBody makes the fixture a concrete class that can be built by hand inside a
  // plain TEST. SetUp and TearDown are not run this way, so the constructors have to do all the
  // preparing.
  struct Replay : Run {
    void TestBody() override { run(); }
  };
  // Each call builds a new account and loop, so nothing of the first replay carries over into the
  // second.
  const auto deeds = [] {
    Replay replay;
    replay.TestBody();
    return replay.ledger().to_json();
  };
  const DynValue first = deeds();
  EXPECT_EQ(deeds(), first);
}

TEST_F(Run, PlaysAsManyCareersAsAskedAndFollowsAChangedSetup) {
  repeat(2);
  const i64 first_friend = request.friend_card_id;
  i64 second_friend = 0;
  // Runs after both careers, but changes the friend after the first only: from then on
  // `second_friend` is no longer 0.
  after_career = [&] {
    if (second_friend != 0) return;
    // Copied, so that the lender is still valid once the backstage handle of this line is gone.
    const practice::Lender lender = server.backstage()->game.lenders().at(1);
    second_friend = lender.support_card_id;
    settings.set("selection", DynObject{{"friend", DynObject{{"viewer_id", lender.viewer_id},
                                                             {"support_card_id", second_friend}}}});
  };
  EXPECT_EQ(run(), "Target Runs Reached");
  EXPECT_EQ(ledger().count(Deed::CareerStarted), 2);
  EXPECT_THAT(ledger().refusals(), IsEmpty());
  ASSERT_EQ(finished.size(), 2);
  EXPECT_NE(finished[0]["run_id"], finished[1]["run_id"]);
  EXPECT_EQ(careers.session_veterans.lock()->trained_ids.size(), 2);
  // If the new friend happened to be the old one, the check below would prove nothing.
  ASSERT_NE(first_friend, second_friend);
  EXPECT_EQ(careers.context.note.lock()->run_info["friend_card_id"], second_friend);
}

TEST_F(Run, AStoppedCareerIsResumedWhereItWasLeft) {
  // The stop is asked for from inside one of the loop's own waits, which lands it on turn 5
  // whatever the speed of the threads.
  clock.on_wait = [&](double) {
    if (run_state.running() && run_state.count("turn") == 5) careers.request_stop();
  };
  EXPECT_EQ(run(), kManualStop);
  // The career is still on turn 5, so the callback would stop the resumed run again.
  clock.on_wait = {};
  const auto started_at = career_clock_started_at(settings);

  edit_preset(R"({"stop_on_turn": 14})"_json);
  EXPECT_EQ(resume(), "Target Turn Reached");
  EXPECT_EQ(account().career->turn, 14);
  // A career begun anew would have a start turn below 5. The unchanged start time in the next line
  // shows the same from the clock's side.
  EXPECT_GE(run_state.count("start_turn"), 5);
  EXPECT_EQ(run_state.get("start_time"), started_at);
  EXPECT_THAT(ledger().refusals(), IsEmpty());
}

// A program started again finds the career open: the box it reads then holds nothing of it.
TEST_F(Run, AResumedCareerWhoseFinishNeverReachedTheGameIsFinishedOnce) {
  clock.on_wait = [&](double) {
    if (run_state.running() && run_state.count("turn") == 5) careers.request_stop();
  };
  EXPECT_EQ(run(), kManualStop);
  clock.on_wait = {};
  // Forgets what the note knew of the box before the career, as a new process would.
  careers.context.note.lock()->veteran_marker.reset();

  inject({.endpoint = "finish_career", .kind = FaultKind::DropRequest});
  EXPECT_EQ(resume(), "Single Run Finished") << run_state.get("last_error").text();
  ASSERT_EQ(ledger().count(Deed::CareerFinished), 1);
  ASSERT_EQ(finished.size(), 1);
  EXPECT_EQ(finished[0]["career_summary"]["trained_chara_id"],
            ledger().of(Deed::CareerFinished).at(0).subject);
}

TEST_F(Run, AFailureIsResumedButNotTheSameOneTwice) {
  edit_preset(R"({"stop_on_turn": 6})"_json);
  // Two commands go through and the third fails once, so a single resume is enough to reach turn
  // 6.
  inject({.endpoint = "exec_command", .code = 9999, .skip = 2});
  EXPECT_EQ(run(), "Target Turn Reached");
  EXPECT_TRUE(log.contains("Attempting to resume crashed career (Fail 1/3)"));

  // The career already stands at turn 6, so the old limit has to be lifted before the next failure
  // can show.
  edit_preset(R"({"stop_on_turn": 0})"_json);
  inject({.endpoint = "exec_command", .code = 9999, .times = -1});
  EXPECT_THAT(resume(), StartsWith("Error Limit Reached (3 fails): API error 9999"));
  // Giving up leaves the career open in the game, where it can still be resumed.
  EXPECT_TRUE(account().career);
}

TEST_F(Run, AStuckCareerIsAbandonedWhenThePresetAllowsIt) {
  repeat(0);
  edit_preset(R"({"auto_abandon_stuck_career": true, "stop_on_turn": 3})"_json);
  // The first two commands of the run fail alike. That marks the career as stuck, it is deleted,
  // and the faults are then used up, so the second career reaches turn 3.
  inject({.endpoint = "exec_command", .code = 9999, .times = 2});
  EXPECT_EQ(run(), "Target Turn Reached");
  EXPECT_EQ(ledger().count(Deed::CareerDeleted), 1);
  EXPECT_EQ(ledger().count(Deed::CareerStarted), 2);
}

TEST_F(Run, AFinishThatWasNeverSeenStillCounts) {
  // The game carries out the finish and still answers with an error, so the loop has to learn from
  // the account that the career is over.
  inject({.endpoint = "finish_career", .kind = FaultKind::RefuseApplied, .code = 9999});
  EXPECT_EQ(run(), "Single Run Finished");
  ASSERT_EQ(finished.size(), 1);
  EXPECT_EQ(finished[0]["career_summary"]["trained_chara_id"], account().last_veteran_id);
}

TEST_F(Run, DiscardsInARowAreBounded) {
  discard_every_career();
  edit_preset(R"({"discard_max_in_a_row": 2})"_json);
  EXPECT_THAT(run(), StartsWith("2 careers discarded in a row"));
  EXPECT_EQ(ledger().count(Deed::CareerDeleted), 2);
  // Two careers were deleted and a third was started: it too meets the discard rule, but the bound
  // leaves it open.
  EXPECT_TRUE(account().career);
}

TEST_F(Run, ADeleteCountsOnlyWhenTheAccountShowsIt) {
  discard_every_career();
  // A discard goes through the same endpoint as a finish. Here it is answered but changes nothing,
  // so the reply alone must not count as a delete.
  inject({.endpoint = "finish_career", .kind = FaultKind::NoEffect, .times = -1});
  EXPECT_THAT(run(), StartsWith("Could not discard the career"));

  // The career that could not be discarded is removed by hand, since the second run needs an
  // account that is free to start.
  account().career.reset();
  inject({.endpoint = "load", .kind = FaultKind::NoEffect, .skip = 1});
  EXPECT_THAT(run(), StartsWith("Could not discard the career"));
  EXPECT_TRUE(log.contains("Could not verify the delete"));
}

TEST_F(Run, WaitsForTpToGrowBack) {
  // One point short of the 30 that a start costs. With restoring off, the loop has to wait and may
  // spend neither carats nor items.
  EXPECT_EQ(run_to_second_start([&] { set_tp(29); }), "Target Turn Reached");
  EXPECT_TRUE(log.contains("(29/30) - Restore TP is Off in the preset \"Plain\"; waiting ~11 min"));
  EXPECT_EQ(ledger().count(Deed::CaratsSpent) + ledger().count(Deed::ItemSpent), 0);
}

TEST_F(Run, ResumesAStartThatLandedAlthoughItWasRefused) {
  EXPECT_EQ(run_to_second_start([&] {
              inject({.endpoint = "career_start", .kind = FaultKind::RefuseApplied, .code = 102});
            }),
            "Target Turn Reached");
  EXPECT_TRUE(log.contains("the start landed before the refusal"));
  // The discarded career and the one that landed: a third start would mean that the refusal had
  // been believed.
  EXPECT_EQ(ledger().count(Deed::CareerStarted), 2);
}

TEST_F(Run, SignsInAgainOnceWhenTheSessionIsGone) {
  EXPECT_EQ(
      run_to_second_start([&] { inject({.endpoint = "career_start", .code = 394, .times = -1}); }),
      "Could not start the next career: Session Expired (201/391). Please log in again.");
  EXPECT_TRUE(log.contains("Re-authenticated successfully"));
}

TEST_F(Run, GivesUpAfterThreeFailedStartsAndRemembersARefusedPair) {
  EXPECT_THAT(
      run_to_second_start([&] { inject({.endpoint = "career_start", .code = 102, .times = -1}); }),
      StartsWith("Could not start the next career: Start failed 3x: Error 102"));
  // The refused pair is stored in a file together with the trainee's card, so it can be looked up
  // after the run.
  EXPECT_TRUE(roster::pair_refused(careers.context.rejected_parents_path(), request.card_id,
                                   {request.parent_id_1, request.parent_id_2}));
}

// Fills the box between the two careers, so the first start succeeds and the second one meets the
// full box.
struct FullBox : Run {
  std::string run_with_full_box() {
    return run_with_full_box_and([](practice::Account&) {});
  }
  // `also` sees the account as it was before the box filled up.
  std::string run_with_full_box_and(const std::function<void(practice::Account&)>& also) {
    return run_to_second_start([&] {
      practice::Account& mine = account();
      also(mine);
      // Ten copies with new ids and scores from 1000 to 1009 give the clean-up weak veterans to
      // take.
      for (int copy = 0; copy < 10; ++copy) {
        practice::Veteran weak = mine.veterans.back();
        weak.id = ++mine.last_veteran_id;
        weak.rank_score = 1000 + copy;
        mine.veterans.push_back(weak);
      }
      // A capacity equal to the size leaves no free place, so the start is refused until something
      // is deleted.
      mine.veteran_capacity = static_cast<int>(mine.veterans.size());
    });
  }
};

TEST_F(FullBox, EndsTheRunUnlessTheUserAllowsDeleting) {
  EXPECT_THAT(run_with_full_box(), HasSubstr("Max Capacity or full"));
  EXPECT_EQ(ledger().count(Deed::VeteranDeleted), 0);
}

TEST_F(FullBox, IsCleanedAndTheStartRepeated) {
  settings.set("veterans_auto_delete_session_on_full", true);
  EXPECT_EQ(run_with_full_box(), "Target Turn Reached");
  EXPECT_THAT(ledger().count(Deed::VeteranDeleted), testing::AllOf(testing::Ge(4), testing::Le(6)));
}

TEST_F(FullBox, KeepsTheVeteransThatAPoolLoopStillBreedsFrom) {
  settings.set("veterans_auto_delete_session_on_full", true);
  std::vector<i64> bred;
  const std::string reason = run_with_full_box_and([&](practice::Account& mine) {
    // The loop bred two of the veterans that the clean-up would take first.
    bred = {mine.veterans[3].id, mine.veterans[4].id};
    settings.set("account_looping",
                 DynObject{{"mode", "cast"},
                           {"cast", DynObject{{"state", DynObject{{"record", DynArray{bred}}}}}}});
  });
  EXPECT_EQ(reason, "Target Turn Reached");
  // Without this the loop below would pass on an empty list.
  EXPECT_GT(ledger().count(Deed::VeteranDeleted), 0);
  for (const auto& deleted : ledger().of(Deed::VeteranDeleted)) {
    EXPECT_THAT(bred, testing::Not(testing::Contains(deleted.subject)));
  }
}

TEST_F(FullBox, IsLeftAloneWhileAProtectionCannotBeRead) {
  settings.set("veterans_auto_delete_session_on_full", true);
  // A lone brace is not valid JSON. Veterans locked by the user might be named in that file, so
  // the clean-up must delete none and let the run end as if it were off.
  write_file_atomic(accounts::veteran_lock_queue_file_path(runtime, practice::kPracticeViewerId),
                    "{");
  EXPECT_THAT(run_with_full_box(), HasSubstr("Max Capacity or full"));
  EXPECT_TRUE(log.contains("[VETERANS] Auto-clean failed"));
  EXPECT_EQ(ledger().count(Deed::VeteranDeleted), 0);
}

TEST_F(Run, APauseBetweenCareersHoldsTheLoopUntilAStop) {
  std::vector<bool> parked;
  // Called with true when the loop parks and with false when it leaves. The stop is asked for both
  // times, and the second request changes nothing.
  careers.context.hooks.parked = [&](bool now) {
    parked.push_back(now);
    careers.request_stop();
  };
  EXPECT_EQ(run_to_second_start([&] { run_state.request_pause(); }), kManualStop);
  EXPECT_THAT(parked, testing::ElementsAre(true, false));
  EXPECT_EQ(ledger().count(Deed::CareerStarted), 1);
}

TEST(LoopSettings, APresetChangesTheRunLimitButDoesNotLiftIt) {
  // The last two arguments are the limit the run began with and the one now in force. A preset's 3
  // is taken, its 0 goes back to the first of them, and text that is no number keeps the second.
  EXPECT_EQ(run_limit_resolve(R"({"dev_run_limit": 3})"_json, 10, 10), 3);
  EXPECT_EQ(run_limit_resolve(R"({"dev_run_limit": 0})"_json, 10, 3), 10);
  EXPECT_EQ(run_limit_resolve(R"({"dev_run_limit": 0})"_json, 0, 3), 0);
  EXPECT_EQ(run_limit_resolve(R"({"dev_run_limit": "abc"})"_json, 10, 3), 3);

  // Fractions are cut, so 2.9 gives 2, while 0.5 would give 0 and falls back to the default of 3,
  // as `true` does. 20000 is capped at 10000, and a number in text is read.
  for (const auto& [stored, runs] :
       {std::pair<DynValue, i64>{0.5, 3}, {2.9, 2}, {20000, 10000}, {"4", 4}, {true, 3}}) {
    EXPECT_EQ(human_break_settings(DynObject{{"human_break_every_runs", stored}}).every_runs, runs);
  }
}

}  // namespace
}  // namespace velmor::career
