/*
 * Follows a race through its steps: entry, start, end, reward and exit. The first part reads the
 * finishing place from the start reply. The others compare the exact order of requests when all
 * goes well, when a step is refused and when a race is picked up halfway. Refusals are counted in
 * the runner's state, so repeated calls in one case build on each other until the run reloads,
 * gives up or stops.
 */
#include "career/racing/race_fixture.h"
#include "career/racing/race_replay.h"
#include "career/runner/career_error.h"
#include "core/files/files.h"

namespace velmor::career {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

TEST(RaceReplay, TellsThePlaceOrThatItCannot) {
  const DynValue third = race_with_place(3);
  EXPECT_EQ(race_start_read(reply_of(third)), 3);

  const std::string bytes = *gzip_decompress(base64_decode_text(third["race_scenario"].text()));
  // Swaps one key of an otherwise good reply, so an unreadable result can be due to that key
  // alone.
  const auto read_with = [&](std::string_view key, DynValue value) {
    DynValue data = third;
    data.set(key, std::move(value));
    return race_start_read(reply_of(data));
  };
  // Tries every shortened length, from empty to one byte missing. Each is valid gzip, so the
  // reader's own length checks have to catch it.
  for (size_t length = 0; length < bytes.size(); ++length) {
    const std::string cut = base64_encode(gzip_compress(bytes.substr(0, length)));
    EXPECT_EQ(read_with("race_scenario", cut), kUnreadableRank) << length;
  }
  EXPECT_EQ(read_with("race_scenario", "bm90IGd6aXA="), kUnreadableRank);
  // Only the whole numbers 1 and 2 are gates in a field of two. The text "2" isn't converted, and
  // neither 1.5 nor a list may be used as an index.
  for (const DynValue& gate : DynArray{0, 3, -1, 1.5, "2", DynArray{}}) {
    const DynArray horses{DynObject{{"frame_order", gate}}};
    EXPECT_EQ(read_with("race_start_info", DynObject{{"race_horse_data", horses}}),
              kUnreadableRank);
  }
}

TEST_F(RaceTest, ARaceRunsFromItsEntryToItsExit) {
  EXPECT_EQ(race().state["data"]["chara_info"]["turn"], 31);
  EXPECT_EQ(api.sent(), "race_entry race_start race_end race_out");
  EXPECT_THAT(status_rows(), ElementsAre("race_entry: 700", "race_start: short 1",
                                         "race_rank: rank 1", "race_end: Rank 1"));
  EXPECT_EQ(status("turn_details")["30"],
            R"({"races": ["700 200101 Heath Stakes"], "place": 1})"_json);
  EXPECT_EQ(runner.career.races.intelligence.statistics().read()["programs"]["700"]["wins"], 1);
  EXPECT_TRUE(runner.career.races.state.has_won);
}

TEST_F(RaceTest, ARaceThatNeedsMoreFansIsSetAsideUnsent) {
  // One fan below the 1,000 that the race needs: the state is reloaded and no entry is sent.
  home.slot("chara_info").set("fans", 999);
  race();
  EXPECT_EQ(api.sent(), "load_career");
  EXPECT_TRUE(runner.career.races.state.is_excluded(30, kRace));
}

TEST_F(RaceTest, AnEntryThatWasRegisteredAfterAllIsStartedOnce) {
  set("tactic_actions", R"([{"turn": 30, "tactic": 4}])"_json);
  // After this refusal the race counts as entered, so the run goes straight on to the start and
  // the race isn't excluded.
  api.refuse("race_entry", 205);
  race();
  EXPECT_EQ(api.sent(), "race_entry race_start race_end race_out");
  EXPECT_FALSE(runner.career.races.state.is_excluded(30, kRace));
}

TEST_F(RaceTest, TheThirdRefusedEntryGivesUpRacingOnThatTurn) {
  // The two earlier refusals must leave the turn open; only the third closes it.
  for (int refusals = 1; refusals <= 3; ++refusals) {
    EXPECT_FALSE(runner.career.races.state.is_excluded(30, 701));
    api.refuse("race_entry", 208);
    race();
  }
  // Program 701 was never entered, so its exclusion shows that the whole turn is given up and not
  // just race 700.
  EXPECT_TRUE(runner.career.races.state.is_excluded(30, 701));
  EXPECT_TRUE(api.sent("race_start").empty());
  EXPECT_EQ(status("consecutive_race_errors"), 0);
}

TEST_F(RaceTest, AStyleIsNoLongerAskedForAfterTwoRefusals) {
  set("tactic_actions", R"([{"turn": 30, "tactic": 2}, {"turn": 30, "tactic": 4}])"_json);
  api.refuse("running_style", 2502);
  api.refuse("running_style", 2502);
  // The first two races each have their style refused and are run anyway; the third no longer
  // asks.
  for (int count = 0; count < 3; ++count) race();
  ASSERT_EQ(api.sent("running_style").size(), 2u);
  EXPECT_EQ(api.sent("running_style")[0]["running_style"], 4);
  EXPECT_EQ(api.sent("race_out").size(), 3u);
  EXPECT_THAT(status_rows(), Contains(HasSubstr("This scenario fixes the running style")));
}

TEST_F(RaceTest, StepsThatTheGameHasDoneAreNoErrors) {
  api.refuse("race_end", 1503);
  api.refuse("race_out", 102);
  // Neither refused step brings a new state, so the result still has the playing_state 3 of the
  // start reply.
  EXPECT_EQ(race().state["data"]["chara_info"]["playing_state"], 3);
  EXPECT_THAT(status_rows(), Contains("race_out_reconciled: server already done (102)"));
}

TEST_F(RaceTest, AFailedStepIsReloadedThreeTimesATurn) {
  // The handler throws on each call, so the step can't recover by being repeated.
  api.always("race_end", [](const DynValue&) -> DynValue { throw game::api_error(208, "end"); });
  for (int count = 0; count < 3; ++count) EXPECT_TRUE(race().reloaded);
  // The three reloads of this turn are used up, so the game's error now reaches the caller.
  EXPECT_THROW(race(), game::GameApiError);
}

class ResumedRace : public RaceTest {
 protected:
  // Picks up a race in the given playing_state, without an entry of its own. The viewer id is
  // there for the masking test.
  DynValue resume(i64 playing_state) {
    DynValue command = R"({"current_turn": 30, "race_start_info": {"program_id": 700,
      "race_horse_data": [{"viewer_id": 111122223333}]}})"_json;
    command.set("chara_info", DynObject{{"playing_state", playing_state}});
    return race_progress_run(runner, command, reply_of(home));
  }
};

TEST_F(ResumedRace, OnlyTheMissingStepsAreSent) {
  // The state tells how far the race has come: 2 still has to be started, 3 has to be ended, 4
  // only left. In 5 a reload is enough, and in 1 nothing is sent.
  for (const auto& [playing_state, sent] :
       {std::pair{2, "race_start race_end race_reward race_out"},
        {3, "race_end race_reward race_out"},
        {4, "race_out"},
        {5, "load_career"},
        {1, ""}}) {
    api.calls.clear();
    EXPECT_TRUE(resume(playing_state)["data"]["chara_info"].truthy());
    EXPECT_EQ(api.sent(), sent);
  }
}

TEST_F(ResumedRace, ARerunIsEndedBeforeTheRaceIsLeft) {
  run_state.lock()->burn_clocks = true;
  // Only the first end reports fourth place. The end after the rerun gets the standing reply with
  // rank 1, which is booked as a win after a clock.
  api.reply("race_end", R"({"race_reward_info": {"result_rank": 4}})"_json);
  resume(3);
  EXPECT_EQ(api.sent(), "race_end race_continue race_start race_end race_reward race_out");
  const DynValue statistics = runner.career.races.intelligence.statistics().read();
  EXPECT_EQ(statistics["programs"]["700"]["wins_after_clock"], 1);
}

TEST_F(ResumedRace, OneThatDoesNotMoveEndsTheRunWithMaskedEvidence) {
  // The first visit tries the exit; the next two, seeing no progress, each ask for the reward and
  // reload.
  for (int visit = 0; visit < 3; ++visit) resume(4);
  EXPECT_EQ(api.sent(), "race_out race_reward load_career race_reward load_career");
  try {
    resume(4);
    // The fourth visit has to throw. FAIL records the failure and returns, so a missing exception
    // can't pass unnoticed.
    FAIL();
  } catch (const CareerBlocked& blocked) {
    EXPECT_TRUE(blocked.message().starts_with("Race progress stuck at turn 30"));
    // Takes the first file in the folder; the message must name it, so that the evidence can be
    // found.
    const Path file = *std::filesystem::directory_iterator(runtime.path() / "diagnostics");
    EXPECT_THAT(blocked.message(), HasSubstr(file.string()));
    EXPECT_THAT(read_text_file(file), HasSubstr("\"program_id\": 700"));
    // The program id stays readable in the report while the viewer id must not appear.
    EXPECT_THAT(read_text_file(file), Not(HasSubstr("111122223333")));
  }
}

}  // namespace
}  // namespace velmor::career
