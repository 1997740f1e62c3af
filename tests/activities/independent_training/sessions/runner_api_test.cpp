/*
 * Drives ItRunnerApi, the layer between the session code and the game, over the scripted
 * FakeSessionApi. The wrapper may answer from prepared replies, hold back calls for a scenario it
 * cannot drive, set the party before a start and refill TP on the way to it. It also stores
 * replies in a shared reply log and writes messages to the session log. The tests compare what the
 * caller gets with the calls that reached the game. Order matters: start_info comes before start,
 * since it opens the way for one refill.
 */
#include "activities/independent_training/sessions/runner_api.h"

#include "activities/independent_training/sessions/fake_session_api.h"
#include "support/support.h"

namespace velmor::activities {
namespace {

struct RunnerApiTest : ::testing::Test {
  // Each wrapper borrows the fixture's game, reply log and session log, so whatever it does can be
  // read there afterwards.
  ItRunnerApi wrapper() { return ItRunnerApi(game, reply_log, noted.log); }

  FakeSessionApi game;
  std::shared_ptr<ItReplyLog> reply_log = std::make_shared<ItReplyLog>();
  NotedLog noted;
  ItStartRequest request;
};

TEST_F(RunnerApiTest, PreparedAnswersComeFirstAndAnotherKindEmptiesTheQueue) {
  ItRunnerApi api = wrapper();
  // The queue now holds a status with an answer, a status without one, and a load. The calls below
  // use them up in that order.
  api.prepare({.kind = ItPreparedAnswer::Kind::Status, .reply = R"({"seeded": 1})"_json});
  api.prepare({.kind = ItPreparedAnswer::Kind::Status});
  api.prepare({.kind = ItPreparedAnswer::Kind::Load, .reply = R"({"seeded": 2})"_json});
  EXPECT_EQ(api.status_load(), R"({"seeded": 1})"_json);
  EXPECT_TRUE(game.calls.empty());
  api.status_load();  // An entry without an answer asks the game.
  EXPECT_EQ(game.calls, (std::vector<std::string>{"status_load"}));
  api.status_load();  // A load entry at the head: the queue goes and the game is asked.
  // The prepared load was thrown away with the queue, so this one reaches the game too and makes
  // the third call.
  api.load_index();
  EXPECT_EQ(game.calls.size(), 3u);
}

TEST_F(RunnerApiTest, StatusOutcomeIsRecorded) {
  ItRunnerApi api = wrapper();
  game.refuse("status_load", 205);
  EXPECT_THROW(api.status_load(), game::GameApiError);
  // The outer optional says whether the last status call failed, the inner one holds the result
  // code if there was one. A later success clears the outer one.
  EXPECT_EQ(reply_log->status_failure, std::optional<std::optional<i64>>(205));
  api.status_load();
  EXPECT_FALSE(reply_log->status_failure);
}

TEST_F(RunnerApiTest, StartInfoSetsThePartyFromTheCachedLoad) {
  ItRunnerApi api = wrapper();
  const DynValue decks = R"({"data": {"support_card_deck_array": [{"deck_id": 1}]}})"_json;
  game.answer("load_index", decks);
  // Queued twice because a cached load serves a single start_info; the second start_info has to
  // fetch its own.
  game.answer("load_index", decks);
  api.load_index();
  api.start_info(0);
  EXPECT_EQ(game.calls, (std::vector<std::string>{"load_index", "party_set", "start_info 0"}));
  // The party is only a preparation, so its refusal is logged and start_info is still sent. The
  // second round adds a load, a party_set and a start_info, six calls in all.
  game.refuse("party_set", 208);
  api.start_info(0);
  EXPECT_TRUE(
      noted.has("(could not set the active party before the start: API error 208 on party_set)"));
  EXPECT_EQ(game.calls.size(), 6u) << "a second start_info loads again";
}

// The gate is asked before the load, the party and the request, so a refusal leaves the game
// untouched. Its text is both logged and thrown.
TEST_F(RunnerApiTest, AStartGateRefusalAsksNothing) {
  ItRunnerApi api(game, reply_log, noted.log,
                  [](u64) { return std::optional<std::string>("A career runs."); });
  EXPECT_EQ(error_of([&] { api.start_info(0); }), "RuntimeError: A career runs.");
  EXPECT_TRUE(game.calls.empty());
  EXPECT_TRUE(noted.has("A career runs."));
}

TEST_F(RunnerApiTest, AnUndrivableScenarioGuardsEveryCareerCall) {
  ItRunnerApi api = wrapper();
  // Selecting the same unsupported scenario again does not repeat the message, and none of the
  // three selections is sent.
  for (int i = 0; i < 3; ++i) api.select_scenario(7);
  EXPECT_EQ(noted.lines.size(), 1u);
  EXPECT_THAT(error_of([&] { api.finish(78, false, 1); }),
              ::testing::HasSubstr(
                  "scenario 7 is not one this version of Velmor can drive - no career call sent"));
  EXPECT_THROW(api.scenario_load(), game::GameApiError);
  EXPECT_TRUE(game.calls.empty());
  // A supported scenario lifts the guard, and career calls go through again.
  api.select_scenario(2);
  api.finish(78, false, 1);
  EXPECT_EQ(game.calls, (std::vector<std::string>{"select_scenario 2", "finish 78 0 1"}));
}

// A banked set has fixed places: 0 for the load, 1 for the end, 2 for the career read and 3 for
// the finish. Place 4 stays empty in this run.
TEST_F(RunnerApiTest, ABankingKeepsItsRepliesAndTheEndGetsAGrade) {
  ItRunnerApi api = wrapper();
  game.answer("load_index", R"({"load": 1})"_json);
  game.answer("end", R"({"data": {"end_info": {"chara_info": {"turn": 78}}}})"_json);
  game.answer("scenario_load", R"({"read": 1})"_json);
  game.answer("finish", R"({"finished": 1})"_json);
  api.load_index();
  const DynValue end = api.end();
  // The career in this reply has no score, so the added grade is a question mark.
  EXPECT_EQ(end["data"]["end_info"]["chara_info"]["chara_grade"], DynValue("?"));
  api.scenario_load();
  api.finish(78, false, 1);
  api.finish(78, true, 0);  // A forced finish records nothing.
  // The comma first queues the refusal and then makes the call. The purchase closes the set
  // although the game refuses it, so the later read 2 does not take the place of read 1.
  EXPECT_THROW((game.refuse("gain_skills", 208), api.gain_skills(DynArray{}, 78)),
               game::GameApiError);
  game.answer("scenario_load", R"({"read": 2})"_json);
  api.scenario_load();  // After a purchase the set is closed.
  reply_log->push(R"({"banked": 1})"_json);

  const auto sets = reply_log->take_banked();
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].replies[0], R"({"load": 1})"_json);
  // The grade is added only to the reply handed to the caller. The stored reply must remain as the
  // game sent it.
  EXPECT_FALSE(sets[0].replies[1]->contains("chara_grade") &&
               (*sets[0].replies[1])["data"]["end_info"]["chara_info"].contains("chara_grade"));
  EXPECT_EQ(sets[0].replies[2], R"({"read": 1})"_json);
  EXPECT_EQ(sets[0].replies[3], R"({"finished": 1})"_json);
  EXPECT_FALSE(sets[0].replies[4]);
  // Taking the sets empties the log, so a set is handed out once.
  EXPECT_TRUE(reply_log->take_banked().empty());
}

TEST_F(RunnerApiTest, FriendListDropsTheExcludedCard) {
  ItRunnerApi api = wrapper();
  api.excluded_friend_card = 30012;
  // The excluded card is dropped as a number and as text alike, and the entry without a card id
  // stays.
  game.answer("friend_list", R"({"data": {"friend_support_card_data": {"summary_user_info_array": [
      {"support_card_id": 30012}, {"support_card_id": 30013}, {"support_card_id": "30012"}, {}]}}})"_json);
  EXPECT_EQ(api.friend_list()["data"]["friend_support_card_data"]["summary_user_info_array"],
            R"([{"support_card_id": 30013}, {}])"_json);
}

struct RefillCase {
  i64 use_tp;
  DynValue current_tp;
  DynValue allow_recover_tp;
  std::optional<std::string> recovery;  // The call sent, if any.
};

TEST_F(RunnerApiTest, TheRefillTopsUpByThePresetsRule) {
  // No refill is made at 30 of 30 TP. A gap of 1 or 30 asks for one portion, and a gap of 61, from
  // 29 to 90, asks for three. The setting picks the source: 1 items, 2 auto, 3 jewels; 0 or
  // unreadable text means no refill. A TP level given as text counts as unknown and also prevents
  // it.
  const std::vector<RefillCase> cases = {
      {30, 0, 1, "tp_recover 1 items"},  {30, 29, 1, "tp_recover 1 items"},
      {90, 29, 1, "tp_recover 3 items"}, {30, 30, 1, std::nullopt},
      {30, 0, 3, "tp_recover 1 jewels"}, {30, 0, 0, std::nullopt},
      {30, 0, "x", std::nullopt},        {30, "12", 1, std::nullopt},
      {30, 0, 2, "tp_recover 1 auto"},
  };
  for (const auto& row : cases) {
    // A new game per row keeps the calls of earlier rows out of the prefix checks below.
    FakeSessionApi fresh;
    ItRunnerApi api(fresh, reply_log, noted.log);
    // Permission to refill is read from this held payload, while the TP needed comes from the
    // payload given to start.
    api.held_start_payload = DynObject{{"allow_recover_tp", row.allow_recover_tp}};
    fresh.tp_info = DynObject{{"current_tp", row.current_tp}};
    api.start_info(0);
    api.start(DynObject{{"use_tp", row.use_tp}}, DynObject{}, request);
    const bool recovered = fresh.called("tp_recover");
    EXPECT_EQ(recovered, row.recovery.has_value()) << row.use_tp << " " << py_repr(row.current_tp);
    if (row.recovery) {
      EXPECT_TRUE(fresh.called(*row.recovery)) << *row.recovery;
    }
    // The start is sent whether or not a refill took place.
    EXPECT_TRUE(fresh.called("start"));
  }
}

TEST_F(RunnerApiTest, OneRefillPerStartInfoAndDrinksWithinTheAllowance) {
  ItRunnerApi api = wrapper();
  api.held_start_payload = R"({"allow_recover_tp": 2})"_json;
  api.drink_allowance = 4;
  game.tp_info = R"({"current_tp": 0})"_json;
  // The recovery reports three drinks used, which leaves 4 - 3 = 1 of the allowance for later
  // refills.
  game.answer("tp_recover_budgeted", 3);
  api.start_info(0);
  api.start(R"({"use_tp": 30})"_json, DynObject{}, request);
  EXPECT_TRUE(game.called("tp_recover_budgeted 1 auto 4"));
  EXPECT_EQ(api.drink_count(), 3);
  // No start_info came in between, so this start does not refill again although TP still reads 0.
  api.start(R"({"use_tp": 30})"_json, DynObject{}, request);
  EXPECT_EQ(std::ranges::count(game.calls, std::string("tp_recover_budgeted 1 auto 4")), 1);
  // Opens the way for another refill, which may now use only the one drink left.
  api.start_info(0);
  api.start(R"({"use_tp": 30})"_json, DynObject{}, request);
  EXPECT_TRUE(game.called("tp_recover_budgeted 1 auto 1"));
  // Both figures are 0 because the fake's tp_info does not change when a recovery is called.
  EXPECT_TRUE(noted.has("Restored TP for the session: 0 -> 0 (drinks, then carats)."));
}

TEST_F(RunnerApiTest, DrinksOfAFailedRefillStillCount) {
  ItRunnerApi api = wrapper();
  api.held_start_payload = R"({"allow_recover_tp": 1})"_json;
  api.drink_allowance = 5;
  game.tp_info = R"({"current_tp": 0})"_json;
  game.fail("tp_recover_budgeted",
            game::GameApiError(game::GameApiError::Type::TransportRejected, "lost"));
  api.start_info(0);
  // The recovery drank two before its reply was lost.
  api.drink_stock = [&, first = true]() mutable {
    // The stock reads 10 at first and 8 afterwards. With no reply to count from, the difference of
    // 2 is what goes against the allowance.
    const i64 now = first ? 10 : 8;
    first = false;
    return std::optional<i64>(now);
  };
  api.start(R"({"use_tp": 60})"_json, DynObject{}, request);
  EXPECT_EQ(api.drink_count(), 2);
  EXPECT_TRUE(noted.has("Could not restore TP (lost) - trying the start anyway."));
  // A failed refill does not stop the start; the game is left to decide whether the TP is enough.
  EXPECT_TRUE(game.called("start"));
}

}  // namespace
}  // namespace velmor::activities
