/*
 * Plays the end of a career against a scripted API and checks what is left behind: the published
 * summary, the fans counted in the session and the filed result. turn_finish sends the finish and
 * must stop the run, and career_wrapup closes it afterwards. When the finish is refused or its
 * answer is lost, load_career and then the veteran list decide whether the career really ended; if
 * they can't, the error goes on to the caller.
 */
#include "career/finish/career_wrapup.h"
#include "career/finish/finish_hooks.h"
#include "career/finish/turn_finish.h"
#include "career/support/runner_fixture.h"
#include "core/files/files.h"
#include "core/json/json.h"
#include "game/api/game_error.h"

namespace velmor::career {
namespace {

using testing::Contains;
using testing::HasSubstr;

class CareerFinish : public RunnerTest {
 protected:
  // Standing answers for a normal finish. A reply, refusal or failure queued by a test comes
  // before them, so a test scripts only what differs.
  CareerFinish() {
    api.reply_always("factor_select");
    api.reply_always("finish_career", finished);
  }

  // Expects the step to stop the run. An exception from turn_finish passes through, which the
  // EXPECT_THROW checks rely on.
  void finish(std::string reason = "finished (career complete)") {
    TurnContext turn = turn_of(last_turn);
    const StrategyStep decision{
        .action = StepAction::Finish, .args = DynObject{}, .reason = std::move(reason)};
    EXPECT_EQ(turn_finish(runner, turn, decision), StepOutcome::Stop);
  }

  DynValue session() { return run_state.session()->store.session_snapshot(clock.now()); }

  // There is no card_id here, so tests that look for the trainee's veteran must set one on their
  // own turn first. Target 9 stands for a bond that matches no card of the deck.
  const DynValue last_turn = R"({"chara_info": {"turn": 78, "playing_state": 5, "skill_point": 12,
    "evaluation_info_array": [{"target_id": 1, "evaluation": 80},
                              {"target_id": 9, "evaluation": 50}]}})"_json;
  // The finished veteran is chosen by trained_chara_id 7, not by place: the list starts with
  // another one of a higher score. The support cards are out of order on purpose, to show that the
  // summary sorts them by position.
  const DynValue finished = R"({"single_mode_finish_common": {"trained_chara_id": 7,
    "trained_chara": [
      {"trained_chara_id": 6, "card_id": 100201, "rank_score": 13000},
      {"trained_chara_id": 7, "card_id": 100101, "rank_score": 12000, "rank": 13, "fans": 54321,
       "speed": 900, "skill_array": [{"skill_id": 200012}],
       "support_card_list": [{"position": 2, "support_card_id": 30002},
                             {"position": 1, "support_card_id": 30001}]}]}})"_json;
};

TEST_F(CareerFinish, PublishesTheSummaryAndCountsTheCareerOnce) {
  finish();
  EXPECT_EQ(api.sent(), "factor_select finish_career");
  EXPECT_EQ(api.calls.back().arguments["current_turn"], 78);
  EXPECT_EQ(status("finished"), true);
  const DynValue summary = status("career_summary");
  EXPECT_EQ(summary["deck"], "[30001, 30002]"_json);
  // Target 1 is matched to the card at position 1, hence 30001. Card 30002 has no bond in the data
  // and is left out, not shown as 0.
  EXPECT_EQ(summary["bonds"], R"({"30001": 80})"_json);
  EXPECT_EQ(summary["skill_point"], 12);
  // Second place, since 13000 beats 12000.
  EXPECT_EQ(summary["ranking"]["position"], 2);
  EXPECT_THAT(status_rows(), Contains(HasSubstr("12 skill point(s) left unspent")));

  const DynValue counted = session();
  EXPECT_THAT(py_repr(counted), HasSubstr("54321"));
  // Handling the same answer again must leave the session as it was, or the career and its 54321
  // fans would count double.
  career_finish_handle(runner, reply_of(finished));
  EXPECT_EQ(session(), counted);
}

TEST_F(CareerFinish, WithoutASummaryTheLastSeenFansAreCounted) {
  // The finish answer below has a number where the veteran list belongs. No summary can be built
  // from it, so the fans last seen during the run are the only figure left to count.
  run_state.set("last_fans", 4321);
  api.reply("finish_career", R"({"single_mode_finish_common": {"trained_chara": 5}})"_json);
  finish("goal failed");
  EXPECT_TRUE(status("career_summary").is_null());
  EXPECT_THAT(py_repr(session()), HasSubstr("4321"));
  EXPECT_THAT(status_rows(), Contains(HasSubstr("career_failed: Career over: the game ended it")));
}

TEST_F(CareerFinish, ARefusedFinishCountsOnlyWhenTheCareerIsGone) {
  api.refuse("finish_career", 102);
  // The career can still be loaded at turn 40, so the refused finish didn't end it and nothing may
  // be marked as finished.
  api.reply("load_career", R"({"chara_info": {"turn": 40, "playing_state": 1}})"_json);
  finish();
  EXPECT_EQ(status("finished"), false);
  EXPECT_THAT(status("last_error").text(), HasSubstr("still active"));

  // The game took the finish all the same: the veteran it left tells the score and the fans.
  api.refuse("finish_career", 102);
  // An answer without a career means it is gone, which turns the refusal into a finish that took
  // effect.
  api.reply("load_career");
  api.reply("trained_chara_list", R"({"trained_chara_array": [
    {"trained_chara_id": 7, "card_id": 100101, "rank_score": 12000, "fans": 54321}]})"_json);
  TurnContext turn = turn_of(last_turn);
  turn.career_state.slot("data").slot("chara_info").set("card_id", 100101);
  turn_finish(runner, turn, {.action = StepAction::Finish, .args = DynObject{}, .reason = ""});
  EXPECT_EQ(status("finished"), true);
  EXPECT_EQ(status("career_summary")["rank_score"], 12000);
  EXPECT_THAT(py_repr(session()), HasSubstr("54321"));

  // Code 102 leads to the check with load_career, whereas 214 is passed straight on to the caller.
  api.refuse("finish_career", 214);
  EXPECT_THROW(finish(), game::GameApiError);
}

TEST_F(CareerFinish, AFinishWhoseAnswerIsLostIsReadBackFromTheVeteranBox) {
  // A transport error says nothing about whether the game took the finish, so the code has to find
  // out by loading.
  const auto lose_finish = [&] {
    api.fail("finish_career", game::GameApiError(game::GameApiError::Type::TransportRejected,
                                                 "Network error on x/finish: Empty reply"));
  };
  lose_finish();
  api.reply("load_career", R"({"chara_info": {"turn": 78, "playing_state": 1}})"_json);
  finish();
  EXPECT_EQ(status("finished"), false);

  lose_finish();
  api.reply("load_career");
  // Two veterans share card 100101, and the one with the higher id, 7, is the newest. Veteran 8 is
  // newer still and scores more, but has another card.
  api.reply("trained_chara_list", R"({"trained_chara_array": [
    {"trained_chara_id": 3, "card_id": 100101, "rank_score": 9000},
    {"trained_chara_id": 7, "card_id": 100101, "rank_score": 12000, "fans": 54321},
    {"trained_chara_id": 8, "card_id": 100201, "rank_score": 13000}]})"_json);
  TurnContext turn = turn_of(last_turn);
  turn.career_state.slot("data").slot("chara_info").set("card_id", 100101);
  turn_finish(runner, turn, {.action = StepAction::Finish, .args = DynObject{}, .reason = ""});
  EXPECT_EQ(status("finished"), true);
  EXPECT_EQ(status("career_summary")["rank_score"], 12000);
  EXPECT_THAT(py_repr(session()), HasSubstr("54321"));

  // Nor a career nor a box to read: the finish stays in doubt.
  lose_finish();
  // Failing the load twice makes sure a second try can't settle the question either.
  for (int load = 0; load < 2; ++load) {
    api.fail("load_career", game::GameApiError(game::GameApiError::Type::TransportRejected,
                                               "Network error on x/load: Empty reply"));
  }
  EXPECT_THROW(finish(), game::GameApiError);
}

// Every career of one trainee leaves a veteran of the same card: when the box's newest of hers is
// an earlier career's, recorded already or there before this career started, this finish went
// nowhere, whatever the load said.
TEST_F(CareerFinish, AnEarlierCareersVeteranIsNeverTakenForTheOneThisFinishLeft) {
  for (const auto& [held_at_start, refusal] :
       {std::pair{false, 0}, std::pair{false, 102}, std::pair{true, 0}, std::pair{true, 102}}) {
    SCOPED_TRACE(testing::Message()
                 << "held at start " << held_at_start << ", refusal " << refusal);
    // Exactly one of the two hooks knows veteran 7 in each case: the record when held_at_start is
    // false, the mark from the start when it is true. Each has to rule the veteran out by itself.
    runner.hooks.veteran_recorded = [=](i64 veteran) { return !held_at_start && veteran == 7; };
    runner.hooks.newest_veteran_at_start = [=] { return held_at_start ? i64{7} : 0; };
    if (refusal == 0) {
      api.fail("finish_career", game::GameApiError(game::GameApiError::Type::TransportRejected,
                                                   "Network error on x/finish: Empty reply"));
    } else {
      api.refuse("finish_career", refusal);
    }
    api.reply("load_career");
    api.reply("trained_chara_list", R"({"trained_chara_array": [
      {"trained_chara_id": 7, "card_id": 100101, "rank_score": 12000, "fans": 54321}]})"_json);
    TurnContext turn = turn_of(last_turn);
    turn.career_state.slot("data").slot("chara_info").set("card_id", 100101);
    // With the only matching veteran ruled out, nothing proves the finish, so the error must
    // surface and no fans may be counted.
    EXPECT_THROW(turn_finish(runner, turn,
                             {.action = StepAction::Finish, .args = DynObject{}, .reason = ""}),
                 game::GameApiError);
    EXPECT_NE(status("finished"), true);
    EXPECT_THAT(py_repr(session()), testing::Not(HasSubstr("54321")));
  }
}

TEST_F(CareerFinish, TheWrapUpNotesTheTimesAndFilesTheResult) {
  runner.career.log.emplace(runner.career.settings, 1, runner.clock.local_time());
  // 3723 seconds are 3600 + 2 * 60 + 3, the 01:02:03 expected below.
  run_state.update({{"running", true}, {"start_time", clock.now() - 3723}, {"start_turn", 37}});
  finish();
  career_wrapup(runner);
  // The result is filed in the background; without this wait the folder could still be empty when
  // it is read.
  runner.paperwork.wait();

  EXPECT_FALSE(run_state.running());
  ASSERT_EQ(status("run_history").size(), 1u);
  EXPECT_EQ(status("run_history").items()[0]["total_run_time"], "01:02:03");
  // Takes the first entry of the folder, which is enough because this run files a single result.
  const Path results = *std::filesystem::directory_iterator(runtime.path() / "bot_logs");
  const DynValue row = json_loads_value(read_text_file(results));
  EXPECT_EQ(row["run_id"], "run-1");
  EXPECT_EQ(row["rank_id"], 13);
}

TEST_F(CareerFinish, AStoppedOrBrokenWrapUpStillEndsTheRun) {
  run_state.request_stop();
  // One start time is valid and the other is text that can't be subtracted. Either way the running
  // flag has to be cleared, or the run would seem to go on forever.
  for (const DynValue& start_time : DynArray{clock.now(), "soon"}) {
    run_state.update({{"running", true}, {"start_time", start_time}});
    career_wrapup(runner);
    EXPECT_FALSE(run_state.running());
  }
  EXPECT_EQ(status("run_history").size(), 0u);
  // Both passes together leave a single row, so the stop is reported once and the bad start time
  // adds nothing.
  EXPECT_THAT(status_rows(), testing::ElementsAre("stop: stop requested"));
}

}  // namespace
}  // namespace velmor::career
