#include "career/finish/pending_finish.h"

#include "career/finish/turn_finish.h"
#include "career/support/runner_fixture.h"
#include "core/json/json.h"
#include "game/api/game_error.h"

namespace velmor::career {
namespace {

// A program stopped after the game's finish and before the record: the runner played the finish,
// and nothing recorded the career.
class PendingFinish : public RunnerTest {
 protected:
  PendingFinish() {
    api.reply_always("factor_select");
    api.reply_always("finish_career", R"({"single_mode_finish_common": {"trained_chara_id": 7,
      "trained_chara": [{"trained_chara_id": 7, "card_id": 100101, "rank_score": 12000}]}})"_json);
  }

  void finish_then_stop() {
    TurnContext turn = turn_of(R"({"chara_info": {"turn": 78, "playing_state": 5,
      "card_id": 100101, "skill_point": 12}})"_json);
    turn_finish(runner, turn, {.action = StepAction::Finish, .args = DynObject{}, .reason = ""});
  }

  PendingFinishOutcome settle(const DynValue& career_reply = next_career) {
    return pending_finish_settle(
        {.api = api,
         .store = store,
         .career_reply = career_reply,
         .recorded =
             [this](const DynValue& run_id) {
               for (const auto& career : recorded) {
                 if (career.status["run_id"] == run_id) return true;
               }
               return false;
             },
         .veteran_recorded =
             [this](i64 veteran) {
               for (const auto& career : recorded) {
                 if (career.status["career_summary"]["trained_chara_id"] == veteran) return true;
               }
               return false;
             },
         .record = [this](const FinishedCareer& career) { recorded.push_back(career); }});
  }

  static inline const DynValue next_career =
      R"({"data": {"chara_info": {"turn": 1, "card_id": 100101}}})"_json;
  const DynValue box_with_her = R"({"trained_chara_array": [
    {"trained_chara_id": 3, "card_id": 100101, "rank_score": 9000},
    {"trained_chara_id": 7, "card_id": 100101, "rank_score": 12000, "fans": 54321},
    {"trained_chara_id": 8, "card_id": 100201, "rank_score": 13000}]})"_json;
  PendingFinishStore store{runtime.path()};
  std::vector<FinishedCareer> recorded;
};

TEST_F(PendingFinish, ACareerFinishedBeforeAStopIsRecordedOnceAtTheNextStart) {
  finish_then_stop();
  ASSERT_TRUE(store.load(api.viewer));

  api.reply("trained_chara_list", box_with_her);
  EXPECT_EQ(settle(), PendingFinishOutcome::Recorded);
  ASSERT_EQ(recorded.size(), 1u);
  const DynValue& status = recorded[0].status;
  EXPECT_EQ(status["run_id"], "run-1");
  EXPECT_EQ(status["finished"], true);
  EXPECT_EQ(status["career_summary"]["trained_chara_id"], 7);
  EXPECT_EQ(status["career_summary"]["rank_score"], 12000);

  // The note is gone: the start after that records nothing more.
  EXPECT_FALSE(store.load(api.viewer));
  EXPECT_EQ(settle(), PendingFinishOutcome::None);
  EXPECT_EQ(recorded.size(), 1u);
}

TEST_F(PendingFinish, ACareerRecordedBeforeTheStopIsNotRecordedAgain) {
  finish_then_stop();
  recorded.push_back({.status = DynObject{{"run_id", "run-1"}}});
  EXPECT_EQ(settle(), PendingFinishOutcome::AlreadyRecorded);
  EXPECT_EQ(recorded.size(), 1u);
  EXPECT_FALSE(store.load(api.viewer));
  EXPECT_EQ(api.sent(), "factor_select finish_career");

  // A normal record forgets the note by its run.
  finish_then_stop();
  store.forget_run("run-1");
  EXPECT_FALSE(store.load(api.viewer));
}

TEST_F(PendingFinish, TheNoteWaitsWhileTheGameCannotTellWhatBecameOfTheCareer) {
  finish_then_stop();
  // Her career is the one being resumed: its own finish is still to come.
  EXPECT_EQ(settle(R"({"data": {"chara_info": {"turn": 78, "card_id": 100101}}})"_json),
            PendingFinishOutcome::Kept);
  // No career shows in the answer.
  EXPECT_EQ(settle(DynValue()), PendingFinishOutcome::Kept);
  api.fail("trained_chara_list", game::GameApiError(game::GameApiError::Type::TransportRejected,
                                                    "Network error on x/list: Empty reply"));
  EXPECT_EQ(settle(), PendingFinishOutcome::Kept);
  EXPECT_TRUE(recorded.empty());
  ASSERT_TRUE(store.load(api.viewer));

  // The box holds no veteran of hers: the finish never reached the game.
  api.reply("trained_chara_list", R"({"trained_chara_array": [
    {"trained_chara_id": 8, "card_id": 100201}]})"_json);
  EXPECT_EQ(settle(), PendingFinishOutcome::NotFinished);
  EXPECT_TRUE(recorded.empty());
  EXPECT_FALSE(store.load(api.viewer));
}

TEST_F(PendingFinish, AnEarlierCareersVeteranIsNeverTakenForTheNotedOne) {
  // Veteran 7 of the same trainee is an earlier career's, recorded as it ended; the noted
  // career's finish never reached the game, so the box holds nothing newer of hers.
  recorded.push_back({.status = R"({"run_id": "run-0", "career_summary": {"trained_chara_id": 7,
    "rank_score": 12000}})"_json});
  store.save(api.viewer, pending_finish_note(R"({"run_id": "run-1"})"_json,
                                             {.card_id = 100101, .turn = 78}, {}));

  api.reply("trained_chara_list", box_with_her);
  EXPECT_EQ(settle(), PendingFinishOutcome::NotFinished);
  EXPECT_EQ(recorded.size(), 1u);
  EXPECT_FALSE(store.load(api.viewer));
}

// The account held veterans of the same trainee before the noted career started, none of them in
// the run history; a note written before it knew of them settles as it always did.
TEST_F(PendingFinish, AVeteranTheBoxHeldAtTheCareersStartIsNeverTakenForTheNotedOne) {
  for (const auto& [newest_at_start, outcome] :
       {std::pair{i64{7}, PendingFinishOutcome::NotFinished},
        std::pair{i64{0}, PendingFinishOutcome::Recorded}}) {
    SCOPED_TRACE(newest_at_start);
    runner.hooks.newest_veteran_at_start = [=] { return newest_at_start; };
    finish_then_stop();
    EXPECT_EQ(store.load(api.viewer)->contains("newest_veteran_at_start"), newest_at_start > 0);
    api.reply("trained_chara_list", box_with_her);
    EXPECT_EQ(settle(), outcome);
    EXPECT_FALSE(store.load(api.viewer));
  }
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0].status["career_summary"]["trained_chara_id"], 7);
}

TEST_F(PendingFinish, EachAccountKeepsItsOwnNote) {
  finish_then_stop();
  const i64 first = api.viewer;
  api.viewer = 999;
  EXPECT_EQ(settle(), PendingFinishOutcome::None);
  EXPECT_TRUE(store.load(first));

  // A file that doesn't read is left as it is, and nothing is noted over it.
  runtime.write("career_pending_finish.json", "{broken");
  EXPECT_FALSE(store.load(first));
  finish_then_stop();
  EXPECT_EQ(runtime.read("career_pending_finish.json"), "{broken");
}

}  // namespace
}  // namespace velmor::career
