/*
 * Checks how a new session gets started and what stands in its way: no usable setup, a blocker, an
 * unfinished career, a refusal by the game, an expired sign-in. The fixture owns the state, clock,
 * log and scripted game, and env() ties them together, so what a call does can be read back from
 * state, noted and game. State lives as long as one test, which is what the tests that call the
 * same function twice depend on. A test scripts the game with answer, refuse or fail first, then
 * makes the call.
 */
#include "activities/independent_training/sessions/start_drive.h"

#include "activities/independent_training/sessions/fake_session_api.h"
#include "support/support.h"

namespace velmor::activities {
namespace {

// Later tests read these numbers back: use_tp 30 is both the value sent and the cost learned,
// while card_id 100101 and scenario_id 4 reappear as trainee and scenario in the refusal report.
const DynValue kSetup = R"({"use_tp": 30, "current_succession_rank_point": 5, "start_chara": {
    "card_id": 100101, "scenario_id": 4, "succession_trained_chara_id_1": 11,
    "succession_trained_chara_id_2": 12}})"_json;

struct StartDriveTest : ::testing::Test {
  // The callbacks capture this fixture, so an env must not outlive the test. Hooks left as {} are
  // unset; a test that needs one assigns it on its own copy before the call.
  ItStartDriveEnv env() {
    return {.state = state,
            .log = noted.log,
            .clock = clock,
            .game_data = game_data,
            .end_context = end_context,
            .setup_builder = {},
            .start_blocker = {},
            .verdict = {.is_maintenance = [](i64) { return false; },
                        .detail = [](i64) { return std::nullopt; },
                        .now = [this] { return clock.now(); },
                        .stop_requested = [] { return false; },
                        .log = [this](const std::string& text) { noted.lines.push_back(text); }},
            .info = {.game_data = game_data,
                     .log = noted.log,
                     .plan_update = [](const ItPlanUpdate&) {}},
            .borrow_step = {},
            .accepted = {}};
  }
  // Builds a new env for each call, so a hook set on another env has no effect here, while state,
  // clock and log carry over from earlier calls in the same test.
  ItStartResult start(const DynValue& setup) {
    auto drive = env();
    return it_start_after_bank(drive, game, setup, DynObject{}, ItStartOptions{});
  }

  ManualClock clock;
  NotedLog noted;
  ItStartState state;
  data::GameDataSnapshot game_data;
  ItSessionFacts facts;
  // Stays below clock, noted and facts: members are initialised in declaration order, and this one
  // is built from those three.
  ItEndContext end_context{.clock = clock, .log = noted.log, .facts = facts};
  FakeSessionApi game;
};

// A default DynValue stands for having no setup. The game is never asked, so the outcome is a log
// line and the failure kind stays NotRefused.
TEST_F(StartDriveTest, NoSetupSaysWhatToFix) {
  EXPECT_FALSE(start(DynValue()).started);
  EXPECT_TRUE(noted.has("No usable career setup for a NEW session"));
  EXPECT_EQ(state.facts.failure_kind, StartFailureKind::NotRefused);
  EXPECT_FALSE(game.called("start"));
}

TEST_F(StartDriveTest, AReasonOfTheBuilderIsWrittenOnce) {
  auto drive = env();
  // The variant holds the built-setup alternative with only a reason in it, which is how a builder
  // reports that it could not build.
  drive.setup_builder = [](ItSessionApi&, bool) {
    return std::variant<std::string, ItBuiltSetup>(ItBuiltSetup{.reason = "no deck"});
  };
  // Both calls share one env and one state; a count of 1 below shows that the same reason is not
  // logged again on the second try.
  it_setup_rebuild(drive, game, DynValue(), DynObject{}, {});
  it_setup_rebuild(drive, game, DynValue(), DynObject{}, {});
  EXPECT_EQ(std::ranges::count(noted.lines,
                               std::string("A new session can't be built right now: no deck")),
            1);
}

// The text of the blocker becomes the user's message word for word, and the rebuild returns before
// start_info is requested, even though the setup itself is usable.
TEST_F(StartDriveTest, AStartBlockerStopsTheStart) {
  auto drive = env();
  drive.start_blocker = [] {
    return std::optional<std::string>("A normal career run is in progress.");
  };
  EXPECT_FALSE(it_setup_rebuild(drive, game, kSetup, DynObject{}, {}).started);
  EXPECT_EQ(noted.message, "A normal career run is in progress.");
  EXPECT_FALSE(game.called("start_info"));
}

// A single_mode_chara_light entry in load_index is what marks a career as unfinished. Its turn,
// 30, goes into the message, and blocked_by_career records why nothing was started. Default
// options are used, and the check comes before start_info.
TEST_F(StartDriveTest, AnUnfinishedCareerBlocksUnlessItMayBeDeleted) {
  game.answer("load_index", R"({"data": {"single_mode_chara_light": {"turn": 30}}})"_json);
  EXPECT_FALSE(start(kSetup).started);
  EXPECT_TRUE(state.blocked_by_career);
  EXPECT_THAT(noted.message,
              ::testing::HasSubstr("UNFINISHED career sitting on this account (turn 30 of 78)"));
  EXPECT_FALSE(game.called("start_info"));
}

TEST_F(StartDriveTest, AnAcceptedStartAnswersItsSeconds) {
  game.answer("start", DynObject{});
  const ItStartResult result = start(kSetup);
  EXPECT_TRUE(result.started);
  EXPECT_TRUE(game.called("start_info 0"));
  // Must be an ASSERT: back() on an empty vector is undefined, so the test has to stop here if
  // nothing was sent.
  ASSERT_FALSE(game.starts.empty());
  EXPECT_EQ(game.starts.back()["use_tp"], DynValue(30));
  EXPECT_EQ(game.learned_cost, 30);
}

TEST_F(StartDriveTest, AStartTheGameRefusesEndsInTheVerdict) {
  // One queued refusal answers one call, so many are queued to make retries meet the same code.
  // Code 1052 has to end as TpShort and not as a general refusal.
  for (int i = 0; i < 40; ++i) game.refuse("start", 1052);
  EXPECT_FALSE(start(kSetup).started);
  EXPECT_EQ(state.facts.failure_kind, StartFailureKind::TpShort);
}

// The first expired answer (201) only raises the streak to 1 and returns a failed probe. The
// second (394) triggers a new sign-in, after which the status is read again; that reply is
// returned and the streak goes back to 0. Both codes therefore count towards the same streak.
TEST_F(StartDriveTest, ProbeSignsInAgainOnTheSecondExpiredAnswer) {
  game.refuse("status_load", 201);
  EXPECT_FALSE(it_status_probe(state, noted.log, clock, game).second);
  EXPECT_EQ(state.expired_streak, 1);
  EXPECT_FALSE(game.called("sign_in_again"));
  EXPECT_TRUE(noted.has("status failed: API error 201 on status_load"));

  game.refuse("status_load", 394);
  game.answer("status_load", R"({"ok": 1})"_json);
  const auto [reply, ok] = it_status_probe(state, noted.log, clock, game);
  EXPECT_TRUE(ok);
  EXPECT_EQ(reply, R"({"ok": 1})"_json);
  EXPECT_TRUE(noted.has("Signed in - resuming Independent Training."));
  EXPECT_EQ(state.expired_streak, 0);
}

// The wait runs from the failed attempt. After 600 seconds the call returns false without reaching
// the game, so the count stays 1; at 600 + 1200 = 1800 seconds the limit counts as reached and the
// sign-in is tried again.
TEST_F(StartDriveTest, AFailedSignInWaitsHalfAnHour) {
  state.expired_streak = 2;
  game.refuse("sign_in_again", 208);
  EXPECT_FALSE(it_resign_in(state, noted.log, clock, game));
  EXPECT_TRUE(noted.has("Could not sign in again"));
  clock.advance(600);
  EXPECT_FALSE(it_resign_in(state, noted.log, clock, game));
  EXPECT_EQ(std::ranges::count(game.calls, std::string("sign_in_again")), 1);
  clock.advance(1200);
  EXPECT_TRUE(it_resign_in(state, noted.log, clock, game));
}

// A block with status 403 is not an expired sign-in. It breaks the run of expired answers, so the
// next one counts as the first again.
TEST_F(StartDriveTest, AnEdgeBlockResetsTheExpiredCount) {
  state.expired_streak = 1;
  game.fail("status_load",
            game::GameApiError(game::GameApiError::Type::EdgeBlocked, "blocked", 403));
  it_status_probe(state, noted.log, clock, game);
  EXPECT_EQ(state.expired_streak, 0);
}

}  // namespace
}  // namespace velmor::activities

namespace velmor::activities {
namespace {

TEST_F(StartDriveTest, APinnedCardRefusedEveryTimeIsTestedOnceWithAnother) {
  // The facts are filled in by hand as if a start had just been refused four times, 213 three
  // times and 102 once; the check reads these counts to decide whether a test start is worthwhile.
  state.facts.failure_kind = StartFailureKind::Refused;
  state.facts.start_answers = {{"213", 3}, {"102", 1}};
  state.facts.has_code = true;
  state.facts.code = 102;
  auto drive = env();
  std::vector<DynValue> refusals;
  std::vector<std::optional<i64>> excluded;
  drive.card_refusal_hook = [&](const DynValue& refusal) { refusals.push_back(refusal); };
  drive.exclude_borrowed_card = [&](std::optional<i64> card) { excluded.push_back(card); };
  game.answer("start", DynObject{});
  const DynValue selection = R"({"friend_card_id": 30012, "friend_viewer_id": 9})"_json;
  const auto tested = it_pinned_card_check(drive, game, kSetup, selection, {});
  ASSERT_TRUE(tested);
  EXPECT_TRUE(tested->started);
  EXPECT_TRUE(
      noted.has("Every start with the pinned borrowed support card card 30012 was refused (213 x3, "
                "102 x1)."));
  EXPECT_THAT(noted.message, ::testing::HasSubstr("so it refuses card 30012 for this setup"));
  // The report combines two inputs: the card comes from the selection's friend_card_id, the
  // trainee and scenario from start_chara in the setup.
  EXPECT_EQ(refusals,
            (std::vector<DynValue>{R"({"card": 30012, "trainee": 100101, "scenario": 4})"_json}));
  // The card is excluded just for the test start. The hook gets 30012 first and an empty value
  // afterwards, and the 0 in state means that no card is excluded any more.
  EXPECT_EQ(excluded, (std::vector<std::optional<i64>>{30012, std::nullopt}));
  EXPECT_EQ(state.excluded_borrow_card, 0);

  // Once tested, never again.
  EXPECT_FALSE(it_pinned_card_check(drive, game, kSetup, selection, {}));
}

TEST_F(StartDriveTest, NoTestForOtherAnswersAndTheFactsAreRestoredWhenItDoesNotDecide) {
  auto drive = env();
  const DynValue selection = R"({"friend_card_id": 30012})"_json;
  state.facts.failure_kind = StartFailureKind::Refused;
  // A single 525 among the answers is enough to rule the test out, although 213 is there three
  // times. The card is not entered in tested_cards, so it can still be tested later.
  state.facts.start_answers = {{"213", 3}, {"525", 1}};
  state.facts.has_code = true;
  state.facts.code = 213;
  EXPECT_FALSE(it_pinned_card_check(drive, game, kSetup, selection, {}));
  EXPECT_TRUE(state.tested_cards.empty());

  state.facts.start_answers = {{"213", 3}};
  // The test start now fails with 1052, which says nothing about the card. The facts of the
  // original refusal must survive it: code 213 and Refused, not the outcome of the test start.
  for (int i = 0; i < 40; ++i) game.refuse("start", 1052);
  EXPECT_FALSE(it_pinned_card_check(drive, game, kSetup, selection, {}));
  EXPECT_TRUE(noted.has("did not get an answer about card 30012"));
  EXPECT_EQ(state.facts.code, 213);
  EXPECT_EQ(state.facts.failure_kind, StartFailureKind::Refused);
}

}  // namespace
}  // namespace velmor::activities
