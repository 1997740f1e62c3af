/*
 * Runs session starts and the steps around them against a fake api, and checks which outcome each
 * refusal leaves for the loop to act on. The env built by the fixture refers to its state, runner
 * and marks, so a test can change these after building the env and the next call sees the change.
 * Accepted starts and cards set aside are written as marks to a temporary folder, and later
 * decisions compare the current setup and data signature with them. Hooks on the runner replace
 * the veteran box and the session start where a test needs them.
 */
#include "activities/independent_training/sessions/session_start.h"

#include "activities/independent_training/runner/it_session_loop.h"

#include "activities/independent_training/sessions/fake_session_api.h"
#include "core/json/json.h"
#include "support/support.h"

namespace velmor::activities {
namespace {

// The values reappear in the checks: use_tp as the TP cost, card 30012 as the borrowed support
// card. There is no borrowed parent, and the test about parents adds one to a copy.
const DynValue kSetup = R"({"use_tp": 30, "current_succession_rank_point": 5, "start_chara": {
    "card_id": 100101, "scenario_id": 4, "succession_trained_chara_id_1": 11,
    "succession_trained_chara_id_2": 12, "friend_support_card_info": {"viewer_id": 9, "support_card_id": 30012}}})"_json;

struct SessionStartTest : ::testing::Test {
  // The handle gets its clock before the runner is made from it. The account key "77" is the name
  // under which this account's marks are stored, so tests that read or write marks must use it.
  SessionStartTest() {
    handle.clock = clock;
    runner = std::make_unique<ItRunner>(handle, std::make_shared<ItRecordStore>(folder.path()));
    state.account_key = "77";
  }

  // The signature is fixed to "sig", so a mark stored with another one counts as made under
  // different game data.
  ItSessionStartEnv env() {
    return {
        .runner = *runner, .state = state, .drive = drive, .marks = &marks, .data_signature = [] {
          return std::optional<ItDataSignature>(ItDataSignature{"sig", "1.0"});
        }};
  }

  // Declared first so that it is destroyed last, after the runner and the marks that use paths
  // inside it.
  TempFolder folder;
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  ItRunnerHandle handle;
  std::unique_ptr<ItRunner> runner;
  ItSessionStartState state;
  NotedLog noted;
  data::GameDataSnapshot game_data;
  ItSessionFacts facts;
  ItEndContext end_context{.clock = *clock, .log = noted.log, .facts = facts};
  // Initialisers run in declaration order, so this must come after the clock, log, facts and
  // end_context it names. Maintenance is reported as false for every code, which leaves the code
  // itself to decide the outcome.
  ItStartDriveEnv drive{
      .state = state.drive,
      .log = noted.log,
      .clock = *clock,
      .game_data = game_data,
      .end_context = end_context,
      .verdict = {.is_maintenance = [](i64) { return false; },
                  .detail = [](i64) { return std::nullopt; },
                  .now = [this] { return clock->now(); },
                  .stop_requested = [] { return false; },
                  .log = [this](const std::string& text) { noted.lines.push_back(text); }},
      .info = {
          .game_data = game_data, .log = noted.log, .plan_update = [](const ItPlanUpdate&) {}}};
  ItMarksStore marks{folder / "marks.json"};
  FakeSessionApi game;
};

// Three codes have an outcome of their own, and 208 stands for a code without one, which ends as a
// plain Refusal.
TEST_F(SessionStartTest, StartInformationRefusalsTellTheLoopWhatToWaitFor) {
  const std::vector<std::pair<i64, ItStepOutcome>> cases = {{394, ItStepOutcome::SessionExpired},
                                                            {1052, ItStepOutcome::TpShort},
                                                            {2511, ItStepOutcome::BoxFull},
                                                            {208, ItStepOutcome::Refusal}};
  for (const auto& [code, outcome] : cases) {
    game.refuse("start_info", code);
    auto start_env = env();
    EXPECT_FALSE(it_session_start(start_env, game, kSetup, DynObject{}, DynObject{}).started);
    EXPECT_EQ(state.step_outcome, outcome) << code;
    EXPECT_EQ(state.call_code, code);
  }
  // The trailing space keeps "start_info" from matching, so this checks that no real start was
  // sent after any of the four refusals.
  EXPECT_FALSE(game.called("start "));
}

// "Not logged in" means a signed-out account unless the game answered with a result code of its
// own: then the code decides.
TEST_F(SessionStartTest, OnlyAnUncodedNotLoggedInIsASignedOutAccount) {
  using Type = game::GameApiError::Type;
  // The first two rows carry no code and mean a signed-out account. In the last two the same words
  // come with 1052 and 394, which give TpShort and SessionExpired.
  const struct {
    game::GameApiError error;
    ItStepOutcome outcome;
  } cases[] = {
      {game::not_logged_in(), ItStepOutcome::SignedOut},
      {game::GameApiError(Type::RuntimeError, "Not logged in"), ItStepOutcome::SignedOut},
      {game::GameApiError(Type::AuthError, "Not logged in", 1052), ItStepOutcome::TpShort},
      {game::GameApiError(Type::ApiError, "Not logged in (394)", 394),
       ItStepOutcome::SessionExpired},
  };
  for (const auto& [error, outcome] : cases) {
    game.fail("start_info", error);
    auto start_env = env();
    EXPECT_FALSE(it_session_start(start_env, game, kSetup, DynObject{}, DynObject{}).started);
    EXPECT_EQ(state.step_outcome, outcome) << error.what();
  }
}

TEST_F(SessionStartTest, AnAcceptedStartIsBooked) {
  game.answer("start", DynObject{});
  auto start_env = env();
  const ItSessionStarted started =
      it_session_start(start_env, game, kSetup, DynObject{}, R"({"allow_recover_tp": 0})"_json);
  EXPECT_TRUE(started.started);
  EXPECT_EQ(state.tp_cost, 30);
  // The entry keeps the card and the data signature of the accepted start, the two values
  // it_parent_suspect later compares with the current ones.
  const DynValue last_ok = json_loads_value(folder.read("marks.json"))["77"]["last_ok"];
  EXPECT_EQ(last_ok["support_card"], DynValue(30012));
  EXPECT_EQ(last_ok["data_sig"], DynValue("sig"));
}

TEST_F(SessionStartTest, DrinksOfTheStartCountAgainstTheRunAndAreKept) {
  // Three of the five allowed drinks are already used, so the recovery may take 5 - 3 = 2. Both
  // are drunk, and the count becomes 5.
  runner->drinks_used = 3;
  runner->progress = {.viewer_id = "77", .target = 5};
  // With 0 TP against a cost of 30, the start can't go ahead without a recovery.
  game.tp_info = R"({"current_tp": 0})"_json;
  game.answer("tp_recover_budgeted", 2);
  game.answer("start", DynObject{});
  auto start_env = env();
  it_session_start(start_env, game, kSetup, DynObject{},
                   R"({"allow_recover_tp": 1, "it_drink_limit": 5})"_json);
  EXPECT_TRUE(game.called("tp_recover_budgeted 1 items 2"));
  EXPECT_EQ(runner->drinks_used, 5);
  // The new count must be in the stored progress record too, not just in the runner's memory.
  const auto record = it_progress_record_read(*runner->record_store->load_progress_record());
  EXPECT_EQ(record->drinks_used, 5);
}

TEST_F(SessionStartTest, TheSessionLimitAndTheFanTargetEndTheRun) {
  auto start_env = env();
  EXPECT_FALSE(it_count_banked(start_env, DynObject{}, 0))
      << "without a session limit nothing is counted";
  EXPECT_EQ(state.banked_in_step, 0);

  // Two sessions before this step plus the one counted now make 3, which meets the limit.
  state.session_limit = 3;
  state.sessions_base = 2;
  EXPECT_TRUE(it_count_banked(start_env, DynObject{}, 0));
  EXPECT_EQ(state.step_outcome, ItStepOutcome::RunOver);
  EXPECT_EQ(runner->handle.status->lock()->message, "Finished — session limit reached.");

  state = {};
  // Unlike an unset limit, 0 does turn counting on but doesn't end the run here. The fan target
  // does: 95,000 + 5,000 reaches 100,000.
  state.session_limit = 0;
  runner->fans_banked = 95000;
  EXPECT_TRUE(it_count_banked(start_env, R"({"auto_restart_fan_target": 100000})"_json, 5000));
  EXPECT_EQ(runner->handle.run_info->lock()->fans_banked, 100000);
  const auto& log = runner->handle.status->lock()->log;
  EXPECT_EQ(log.back().detail, "Reached the fan target: 100,000 of 100,000 fans banked this run.");
}

}  // namespace
}  // namespace velmor::activities

namespace velmor::activities {
namespace {

TEST_F(SessionStartTest, TheBorrowedParentIsSuspectedOnlyWhenNothingElseChanged) {
  DynValue setup = kSetup;
  setup.slot("start_chara")
      .set("rental_succession_trained_chara", R"({"viewer_id": 5, "trained_chara_id": 900})"_json);
  const auto env_now = env();
  EXPECT_TRUE(it_parent_suspect(env_now, setup, DynObject{})) << "no accepted start yet";
  EXPECT_FALSE(it_parent_suspect(env_now, setup, R"({"auto_swap_rejected_parents": false})"_json));

  // Each new record replaces the previous one for the account. The first matches the current card
  // and signature, and the next two differ in one of them, so each shows alone that it clears the
  // parent of suspicion.
  it_last_ok_record(marks, "77", 30012, ItDataSignature{"sig", "1.0"}, 1);
  EXPECT_TRUE(it_parent_suspect(env_now, setup, DynObject{}));
  it_last_ok_record(marks, "77", 30013, ItDataSignature{"sig", "1.0"}, 1);
  EXPECT_FALSE(it_parent_suspect(env_now, setup, DynObject{})) << "the borrowed card changed";
  it_last_ok_record(marks, "77", 30012, ItDataSignature{"old-sig", "1.0"}, 1);
  EXPECT_FALSE(it_parent_suspect(env_now, setup, DynObject{})) << "the game updated";
  EXPECT_TRUE(it_parent_suspect(env_now, kSetup, DynObject{}))
      << "no borrowed parent, nothing to clear";
  EXPECT_EQ(it_card_label(game_data, 30012), "card 30012");
}

}  // namespace
}  // namespace velmor::activities

namespace velmor::activities {
namespace {

// The mark is at least 20 above the current count and at most one below the capacity. With 30
// veterans the floor is 50, and a draw of 1.0 gives 80; with 80 veterans the floor of 100 is cut
// to 99. A box of 2 leaves only 1.
TEST(ItNextCleanAt, WaitsForTwentyMoreVeteransAndStaysBelowTheBox) {
  EXPECT_EQ(it_next_clean_at(100, 80, 0.0), 99);
  EXPECT_EQ(it_next_clean_at(100, 80, 1.0), 99);
  EXPECT_EQ(it_next_clean_at(100, 30, 0.0), 50);
  EXPECT_EQ(it_next_clean_at(100, 30, 1.0), 80);
  EXPECT_EQ(it_next_clean_at(2, 0, 0.5), 1);
}

TEST_F(SessionStartTest, TheEarlyCleanUpFreesSlotsAtItsMark) {
  ItBoxMark mark;
  // The box mark lives in a local variable through the read and write hooks, so it carries over
  // from the first start to the second. The draw is fixed at 0.5 to make the mark predictable.
  runner->hooks.auto_delete_on_full = [] { return true; };
  runner->hooks.box_capacity = [] { return 100; };
  runner->hooks.random_unit = [] { return 0.5; };
  runner->hooks.box_mark_read = [&] { return mark; };
  runner->hooks.box_mark_write = [&](const ItBoxMark& written) { mark = written; };
  runner->hooks.box_veterans = [] { return std::optional<DynValue>(DynArray{}); };
  // The draw gives 40 + 0.5 × 40 = 60, just above the floor of 39 + 20 = 59. The first start
  // therefore sets the mark and deletes nothing.
  i64 veterans = 39;
  std::vector<i64> limits;
  auto start_env = env();
  start_env.early_cleanup = {
      .veteran_count = [&](const DynValue&) { return std::optional<i64>(veterans); },
      .deletion_limit = [] { return 5; },
      .run =
          [&](ItGameApi&, i64 limit, const std::vector<DynValue>&, const DynValue&) {
            limits.push_back(limit);
            return ItCleanupOutcome{.deleted = {7, 9}};
          }};
  // The refusal ends the start early, so no further replies are needed; the box is checked all the
  // same.
  game.refuse("start_info", 208);
  it_session_start(start_env, game, kSetup, DynObject{}, DynObject{});
  EXPECT_EQ(mark.clean_at, 60) << "drawn between 40 and 80";
  EXPECT_TRUE(limits.empty());

  // 85 is past the mark of 60, so the clean-up runs with the limit of 5 and frees two. The next
  // mark would be above 100 and is cut to 99.
  veterans = 85;
  game.refuse("start_info", 208);
  it_session_start(start_env, game, kSetup, DynObject{}, DynObject{});
  EXPECT_EQ(limits, (std::vector<i64>{5}));
  EXPECT_TRUE(std::ranges::any_of(runner->handle.status->lock()->log, [](const ItStatusLine& line) {
    return line.detail ==
           "Veteran box at 85 of 100 - auto-delete freed 2 SAFE slot(s) ahead of the limit: #7, "
           "#9.";
  }));
  EXPECT_EQ(mark.clean_at, 99);
}

}  // namespace
}  // namespace velmor::activities

namespace velmor::activities {
namespace {

TEST_F(SessionStartTest, ACardTheGameRefusesForTheSetupIsSetAside) {
  state.drive.facts = {};
  state.pinned_friend = {.viewer_id = 9, .card_id = 30012};
  // Every start with the pinned card is refused with a succession-point answer; the test start
  // with another card goes through.
  for (int i = 0; i < 120; ++i) game.refuse("start", 102);
  auto start_env = env();
  const DynValue selection = R"({"friend_card_id": 30012, "friend_viewer_id": 9})"_json;
  it_session_start(start_env, game, kSetup, selection, DynObject{});
  // The card is remembered as refused, but it isn't reported as set aside, since no start with
  // another card succeeded to show that the card was the cause.
  EXPECT_EQ(state.refused_cards, (std::vector<i64>{30012}));
  EXPECT_TRUE(state.set_aside_reported.empty()) << "the test start was refused too";
}

}  // namespace
}  // namespace velmor::activities

namespace velmor::activities {
namespace {

TEST_F(SessionStartTest, APinnedCardSetAsideForTheSetupIsNotPinnedForTheStart) {
  // The session step settles the pinned card once; the start it hands over to reads the result.
  runner->start_state = std::shared_ptr<ItSessionStartState>(&state, [](ItSessionStartState*) {});
  runner->game_data.signature = [] {
    return std::optional<ItDataSignature>(ItDataSignature{"sig", "1.0"});
  };
  // The step reads its marks from the runner's own file, not from the fixture's marks.json. The
  // start below is pointed at the same store, so its accepted start is written there too.
  const ItMarksStore step_marks(runner->marks_file());
  // Card, trainee, scenario and signature all equal those of kSetup and the runner, so the mark
  // applies to this start.
  it_set_aside_record(step_marks, "77",
                      {.card = 30012, .trainee = 100101, .scenario = 4, .data_sig = "sig"});
  runner->hooks.friend_card = [] { return ItFriendCard{.viewer_id = 9, .card_id = 30012}; };
  DynValue started_with;
  // Keeps the setup that the step hands over, then runs the real start with it, so the test sees
  // the pin both before and after the start.
  runner->session_start = [&](ItRunner&, ItGameApi& api, const ItAccountReading&,
                              const DynValue& setup, const DynValue& preset, u32 flags) {
    started_with = setup;
    auto start_env = env();
    start_env.marks = &step_marks;
    return ItStartResult{
        .started = it_session_start(start_env, api, setup, DynObject{}, preset, flags).started};
  };
  game.answer("start", DynObject{});
  EXPECT_TRUE(it_session_step(*runner, game, kSetup, DynObject{}, kItStepFirstPass).started);
  EXPECT_EQ(state.card_set_aside, 30012);
  EXPECT_EQ(state.pinned_friend.card_id, 0);
  // A card id of 0 means that no card is pinned, and the accepted start is booked with that 0.
  EXPECT_EQ(started_with["start_chara"]["friend_support_card_info"]["support_card_id"],
            DynValue(0));
  EXPECT_EQ(json_loads_value(folder.read("it_marks.json"))["77"]["last_ok"]["support_card"],
            DynValue(0));

  // Once the game data changes the mark is stale, and the card is pinned again.
  runner->game_data.signature = [] {
    return std::optional<ItDataSignature>(ItDataSignature{"sig-2", "1.0"});
  };
  game.answer("start", DynObject{});
  it_session_step(*runner, game, kSetup, DynObject{}, kItStepFirstPass);
  EXPECT_FALSE(state.card_set_aside);
  EXPECT_EQ(state.pinned_friend.card_id, 30012);
}

}  // namespace
}  // namespace velmor::activities
