/*
 * Checks how the outcome of a failed start becomes a wait: the delay in seconds, the message,
 * extra log lines, and flags for a strike or a new sign-in. The input is a plain state struct and
 * the clock text is passed in, so no runner or real time is needed. Strikes and repeat counts in
 * the state lengthen the delay.
 */
#include "activities/independent_training/runner/it_wait_reason.h"
#include "support/support.h"

namespace velmor::activities {
namespace {

// Prints the delay itself in place of a time of day, so a wait of 300 seconds reads +300 in the
// expected messages.
const ItClockText kClock = [](double seconds) { return fmt::format("+{}", seconds); };

TEST(WaitReason, RefusalsClimbTheStrikeLadderAndNameTheScenarioWindow) {
  struct Row {
    ItWaitState state;
    u64 delay;
    std::string message;
  };
  // Strikes 0, 1 and 2 give 300, 900 and 1800 seconds. The second row also shows the game's text
  // losing its trailing dots and spaces: "Refused..  " appears as "Refused". Code 2509 has a
  // message of its own but keeps its place on the ladder.
  const std::vector<Row> rows{
      {{},
       300,
       "The game answered no code to the start - Velmor will try again at +300 (in 5 min) with "
       "the smallest start, after re-reading the account and the game data."},
      {{.code = 205, .answer_message = "Refused..  ", .strikes = 1},
       900,
       "The game answered 205 (Refused) to the start - Velmor will try again at +900 (in 15 min) "
       "with the smallest start without the boost, after re-reading the account and the game "
       "data."},
      {{.code = 2509, .strikes = 2},
       1800,
       "The scenario window is closed (code 2509) - the game no longer accepts Independent "
       "Training starts in this scenario at any cost. Switch the scenario on the Training tab, "
       "or wait for it to reopen; Velmor checks again in 30 min."},
  };
  for (const Row& row : rows) {
    const ItWaitReason reason = it_wait_reason(row.state, kClock);
    EXPECT_EQ(reason.delay, row.delay);
    EXPECT_EQ(reason.message, row.message);
    EXPECT_TRUE(reason.strike);
    EXPECT_EQ(reason.phase, "retrying");
  }
}

// Code 208 is forgiven twice a day; from the third time it counts as a strike like other refusals.
TEST(WaitReason, ABusyGameIsNoStrikeUntilItsThirdTimeThatDay) {
  ItWaitState state{.code = 208, .busy_today = 2};
  EXPECT_FALSE(it_wait_reason(state, kClock).strike);
  state.busy_today = 3;
  EXPECT_TRUE(it_wait_reason(state, kClock).strike);
}

TEST(WaitReason, TheThirdRefusalInARowExplainsTheLikelyCauses) {
  // Two strikes already stand, so this refusal is the third. The first line gives the answers of
  // this attempt, and the second ends with the answers so far.
  const ItWaitReason reason = it_wait_reason({.answer_codes = "205 x3", .strikes = 2}, kClock);
  ASSERT_EQ(reason.lines.size(), 2u);
  EXPECT_EQ(reason.lines[0], "The game refused the start. Its answers this time: 205 x3.");
  EXPECT_TRUE(reason.lines[1].ends_with(" The game's answers so far: 205 x3."));
}

TEST(WaitReason, ShortTpWaitsForTheRefillOrForTpToComeBack) {
  const auto delay = [](DynValue tp) {
    return it_wait_reason({.current_tp = tp, .tp_cost = 30, .kind = ItStepOutcome::TpShort}, kClock)
        .delay;
  };
  // With a cost of 30, having 28 TP is 2 short and waits 1260 seconds. Having enough still waits
  // 600, while 0 and an unknown amount both wait 1800.
  EXPECT_EQ(delay(28), 1260u);
  EXPECT_EQ(delay(30), 600u);
  EXPECT_EQ(delay(0), 1800u);
  EXPECT_EQ(delay(DynValue()), 1800u);
  // With the refill switched on the wait is a short 120 seconds, and the phase says waiting_tp.
  const ItWaitReason refill =
      it_wait_reason({.tp_refill_on = true, .kind = ItStepOutcome::TpShort}, kClock);
  EXPECT_EQ(refill.delay, 120u);
  EXPECT_EQ(refill.phase, "waiting_tp");
}

TEST(WaitReason, NoAnswerSlowsDownAndAnExpiredSessionSignsInAgain) {
  // The fourth unanswered start in a row still retries after 60 seconds; the fifth waits 300. An
  // expired session also sets sign_in, since a retry with the old session would fail again.
  const ItWaitReason fourth =
      it_wait_reason({.no_answer_run = 4, .kind = ItStepOutcome::NoAnswer}, kClock);
  EXPECT_EQ(fourth.delay, 60u);
  EXPECT_EQ(fourth.message,
            "Couldn't start a session (the game session or connection dropped) — "
            "retrying in 1 min.");
  const ItWaitReason fifth = it_wait_reason(
      {.code = 394, .no_answer_run = 5, .kind = ItStepOutcome::SessionExpired}, kClock);
  EXPECT_EQ(fifth.delay, 300u);
  EXPECT_EQ(fifth.lines.size(), 1u);
  EXPECT_TRUE(fifth.sign_in);
}

TEST(WaitReason, AFullBoxSaysHowManySlotsToFree) {
  // The new career needs a slot of its own, so with 12 held and a limit of 10 the user must free
  // 12 - 10 + 1 = 3.
  const ItWaitReason reason = it_wait_reason(
      {.veteran_box = ItVeteranBox{.held = 12, .limit = 10}, .kind = ItStepOutcome::BoxFull},
      kClock);
  EXPECT_EQ(reason.message,
            "Veteran storage is full. 12 of 10 slots are used - free at least 3 to start again. "
            "Velmor re-checks in 5 min and starts as soon as there is room.");
  EXPECT_TRUE(reason.wait_step);
}

}  // namespace
}  // namespace velmor::activities
