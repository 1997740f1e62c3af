/*
 * Checks how a finished session is collected and banked, and how an unfinished career that blocks
 * the next session is removed. A test queues replies or refusals on the fake api by call name,
 * runs the end, discard or delete, then reads the notes, the facts and the list of calls.
 * SessionEndTest builds a new context for each end but hands it the fixture's own facts, log and
 * catalog, so results of one end are still there for the next in the same test. Replies queued
 * under one name are used in the order they were added, and they must be queued before the call
 * that needs them.
 */
#include "activities/independent_training/sessions/session_end.h"

#include "activities/independent_training/sessions/blocking_career.h"
#include "activities/independent_training/sessions/fake_session_api.h"
#include "core/time/date_time.h"
#include "support/support.h"

namespace velmor::activities {
namespace {

// The rank_score of 9000 differs on purpose from the 9100 in the veteran list of the first test,
// so a check can tell which source won. Tests about spending work on a copy with skill_point
// raised.
const DynValue kFinishedCareer = R"({"card_id": 100101, "scenario_id": 4, "turn": 78, "fans": 12345,
    "chara_grade": "A", "speed": 800, "stamina": 600, "power": 500, "guts": 400, "wiz": 300,
    "skill_point": 0, "rank_score": 9000, "skill_array": [{"skill_id": 10011}]})"_json;

DynValue end_reply(const DynValue& chara) {
  return DynObject{
      {"data", DynObject{{"end_info", DynObject{{"chara_info", chara},
                                                {"win_saddle_id_array", DynArray{1, 2}}}}}}};
}
// Holds just a turn and a scenario, no card, fans or skill points, so a note that quotes these two
// must have taken them from the account.
DynValue load_with_career(i64 turn) {
  return DynObject{{"data", DynObject{{"single_mode_chara_light",
                                       DynObject{{"turn", turn}, {"scenario_id", 4}}}}}};
}

// Stands in for the skill shop with fixed results: none of its numbers are worked out from the
// reply it receives. A test sets the fields first, and afterwards reads runs and bought_from to
// learn whether a purchase began and from which reply.
class FakeCatalog final : public ItSkillCatalog {
 public:
  void begin_run() override { ++runs; }
  // The reply is stored before the throw, so a test can see what was offered even when the
  // purchase fails. On success the same reply goes back unchanged with the preset count.
  std::pair<DynValue, i64> buy_for_career(ItSessionApi&, const DynValue& reply,
                                          const DynValue&) override {
    bought_from = reply;
    if (fails)
      throw game::GameApiError(game::GameApiError::Type::ApiError, "API error 2010 on gain", 2010);
    return {reply, bought};
  }
  std::optional<i64> points_left(const DynValue&) override { return left; }
  std::string unspent_note(const DynValue&, const DynValue&) override { return "nothing for sale"; }
  std::vector<std::pair<std::string, std::string>> unbought_wanted(const DynValue&) override {
    return wanted;
  }
  std::vector<std::string> refused_skills() override { return {}; }
  // Just 10011 has a name, which is how the skill_array of kFinishedCareer turns into "Corner
  // Adept" in the summary.
  std::optional<std::string> skill_name(i64 id) override {
    return id == 10011 ? std::optional<std::string>("Corner Adept") : std::nullopt;
  }

  int runs = 0;
  i64 bought = 2;
  i64 left = 0;
  bool fails = false;
  DynValue bought_from;
  std::vector<std::pair<std::string, std::string>> wanted;
};

// Runs one session end per call of end() and gathers what the hooks report: banked counts the
// banked careers, records keeps each session record.
struct SessionEndTest : ::testing::Test {
  bool end(bool forced) {
    ItEndContext context{.clock = clock, .log = noted.log, .facts = facts};
    context.clock_offset_learned = offset_learned;
    context.skill_catalog = &catalog;
    context.factors = &factors;
    context.banked_hook = [this](ItSessionApi&) { ++banked; };
    context.session_record_hook = [this](const DynValue& record) { records.push_back(record); };
    // The session being ended comes on top of this snapshot, so 2 completed sessions become 3 in
    // the record. The 0.0 seconds are not copied either: the record shows 3000.
    context.status_snapshot = [] {
      return R"({"sessions_completed": 2, "session_seconds": 0.0,
                 "agenda": {"races_accepted": 9, "races_requested": 12, "race_source": "velmor"}})"_json;
    };
    return it_session_end(context, game, DynObject{}, forced);
  }

  ManualClock clock;
  NotedLog noted;
  ItSessionFacts facts;
  FakeSessionApi game;
  FakeCatalog catalog;
  // The 0 stars stored for 2017 are not what the summary shows: it reports 7, the last digit of
  // the id, while 101 keeps the 3 stored here.
  ItFactorTable factors{{"101", {"Speed", "blue", 3}}, {"2017", {"Corner Adept", "skill", 0}}};
  bool offset_learned = false;
  int banked = 0;
  std::vector<DynValue> records;
};

TEST_F(SessionEndTest, BanksTheCareerFromTheEndReplyAndRecordsIt) {
  game.answer("end", end_reply(kFinishedCareer));
  game.answer("load_index", DynObject{});
  // One veteran with the career's card_id. Its rank_score and factor ids end up in the summary, in
  // place of the career's own 9000 and as the sparks.
  game.answer("trained_chara_list", R"({"data": {"trained_chara_array": [
      {"trained_chara_id": 9, "card_id": 100101, "rank_score": 9100, "factor_id_array": [101, 2017]}]}})"_json);
  ASSERT_TRUE(end(true));
  EXPECT_FALSE(game.called("status_load")) << "a forced end doesn't ask how long the session runs";
  EXPECT_TRUE(game.called("factor_select 78"));
  // The two numbers after the turn separate banking from deletion: the discard tests expect
  // "finish 35 1 0" instead.
  EXPECT_TRUE(game.called("finish 78 0 1"));
  EXPECT_TRUE(game.called("select_scenario 4"));
  EXPECT_TRUE(noted.has(
      "Session collected - grade A, 12,345 fans, SPD 800 STA 600 PWR 500 GUT 400 WIT 300."));
  EXPECT_TRUE(noted.has("Career banked."));
  EXPECT_EQ(banked, 1);
  EXPECT_EQ(facts.last_banked_at, clock.now());

  const DynValue& summary = *facts.last_summary;
  EXPECT_EQ(summary["rank_score"], DynValue(9100));
  EXPECT_EQ(summary["skills_learned"], R"(["Corner Adept"])"_json);
  // Matches the two ids that end_reply puts in win_saddle_id_array.
  EXPECT_EQ(summary["g1_wins"], DynValue(2));
  EXPECT_EQ(summary["sparks"], R"([{"name": "Speed", "stars": 3, "category": "blue"},
      {"name": "Corner Adept", "stars": 7, "category": "skill"}])"_json);

  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["rank_score"], DynValue(9100));
  EXPECT_EQ(records[0]["sessions_completed"], DynValue(3));
  EXPECT_EQ(records[0]["session_seconds"], DynValue(3000));
  // Lifted out of the nested agenda of the snapshot to the top level of the record.
  EXPECT_EQ(records[0]["races_requested"], DynValue(12));
  // The settings passed to the end are an empty object, and focus is then an empty string rather
  // than a missing key.
  EXPECT_EQ(records[0]["focus"], DynValue(""));
}

TEST_F(SessionEndTest, ANonForcedEndWaitsForARunningSession) {
  offset_learned = true;
  // Builds a reply for a session that began 100 seconds ago and ends the given number of seconds
  // from now. Times go in as local text in whole seconds, the form the server's replies have in
  // these tests.
  const auto status_with_left = [&](double seconds) {
    const auto text = [](double instant) {
      return format_time(local_time_of(instant), "%Y-%m-%d %H:%M:%S");
    };
    return DynValue(DynObject{
        {"data",
         DynObject{{"progress_info", DynObject{{"start_time", text(clock.now() - 100)},
                                               {"end_time", text(clock.now() + seconds)}}}}}});
  };
  // 119 seconds are 1.98 minutes, and the note says 1, so the figure is cut and not rounded. The
  // end stops here without calling "end".
  game.answer("status_load", status_with_left(119));
  EXPECT_FALSE(end(false));
  EXPECT_TRUE(noted.has("still has about 1 min to run"));
  EXPECT_FALSE(game.called("end"));

  // With 60 seconds left the end is attempted, so the waiting limit lies from 60 up to below 119
  // seconds. The server may still refuse at that point, which gives a note and false rather than
  // an exception.
  game.answer("status_load", status_with_left(60));
  game.refuse("end", 1503);
  EXPECT_FALSE(end(false));
  EXPECT_TRUE(noted.has("The server hasn't released the session's results yet (code 1503)"));
}

TEST_F(SessionEndTest, EndRefusalsSayWhatTheAccountHolds) {
  // The refusal doesn't say why there is nothing to collect, so the account reading supplies the
  // reason: a career at turn 40 hasn't reached 78.
  game.answer("load_index", load_with_career(40));
  game.refuse("end", 205);
  EXPECT_FALSE(end(true));
  EXPECT_TRUE(noted.has("is only at turn 40 of 78"));

  // Without a reading of the account the refusal counts as an end already made.
  game.fail("load_index",
            game::GameApiError(game::GameApiError::Type::TransportRejected, "timeout"));
  game.refuse("end", 102);
  EXPECT_FALSE(end(true));
  EXPECT_TRUE(noted.has("Session was already ended on the server"));
  EXPECT_TRUE(noted.has("Could not read the account (load/index failed)"));
  // An account that couldn't be read doesn't prove that it is empty, so the flag must stay false.
  // The check has to come before the next end, which sets the flag on the same facts.
  EXPECT_FALSE(facts.nothing_to_collect);

  game.answer("load_index", DynObject{});
  game.answer("end", DynObject{});
  EXPECT_FALSE(end(true));
  EXPECT_TRUE(noted.has("No finished Independent Training career to collect."));
  EXPECT_TRUE(facts.nothing_to_collect);
}

TEST_F(SessionEndTest, AnEndScreenOpenedInGameBanksFromTheAccount) {
  // The end reply carries no career, so the one banked comes from this first account reading. The
  // second load_index reply shows the account without it.
  game.answer("load_index", load_with_career(78));
  game.answer("end", DynObject{});
  game.answer("load_index", DynObject{});
  EXPECT_TRUE(end(true));
  EXPECT_TRUE(noted.has("(scenario 4, turn 78)"));
  EXPECT_TRUE(game.called("finish 78 0 1"));
  EXPECT_FALSE(facts.last_summary->contains("fans"))
      << "no summary is built from the account's reading";
}

TEST_F(SessionEndTest, AClosingStepAlreadyDoneIsCheckedOnTheAccount) {
  game.answer("end", end_reply(kFinishedCareer));
  // A 102 on a closing step may mean that the step was already made, so the refusal alone doesn't
  // decide. The later account reading still holds the career at turn 78, and the end returns
  // false.
  game.refuse("factor_select", 102);
  game.answer("load_index", DynObject{});
  game.answer("load_index", load_with_career(78));
  EXPECT_FALSE(end(true));
  EXPECT_TRUE(noted.has("(the game refused factor_select with 102)"));

  game.answer("end", end_reply(kFinishedCareer));
  game.refuse("finish", 208);
  EXPECT_FALSE(end(true));
  EXPECT_TRUE(noted.has("finish failed: API error 208 on finish"));
  // Covers both ends above: neither the 102 with the career still present nor the 208 may run the
  // banked hook.
  EXPECT_EQ(banked, 0);
}

TEST_F(SessionEndTest, SkillPointsAreSpentBeforeBanking) {
  DynValue career = kFinishedCareer;
  career.set("skill_point", 1500);
  catalog.left = 120;
  // Eight skills are wanted but the note lists six, then counts the rest: 8 - 6 gives "(+2 more)".
  catalog.wanted = {{"A", "too dear"}, {"B", "x"}, {"C", "x"}, {"D", "x"},
                    {"E", "x"},        {"F", "x"}, {"G", "x"}, {"H", "x"}};
  game.answer("end", end_reply(career));
  EXPECT_TRUE(end(true));
  EXPECT_EQ(catalog.runs, 1);
  EXPECT_EQ(facts.skills_bought, 2u);
  // Keeps the points the career had before the purchase, not the 120 left over afterwards.
  EXPECT_EQ(facts.skill_points, 1500);
  EXPECT_TRUE(noted.has("Bought 2 skill(s) with the session's 1,500 skill points."));
  EXPECT_TRUE(noted.has("120 skill point(s) left unspent at the career end: nothing for sale."));
  EXPECT_TRUE(noted.has("A — too dear; B — x; C — x; D — x; E — x; F — x (+2 more)"));
}

TEST_F(SessionEndTest, WithoutASkillListNothingIsBoughtBlind) {
  // The account reading has 900 points but no skill_array, so the end asks scenario_load for the
  // list before it buys.
  game.answer(
      "load_index",
      DynValue(DynObject{
          {"data",
           DynObject{{"single_mode_chara_light",
                      DynObject{{"turn", 78}, {"card_id", 100101}, {"skill_point", 900}}}}}}));
  game.answer("end", DynObject{});
  // Same card but turn 77 against the account's 78, so the reply counts as another career. Nothing
  // is bought from it, yet the career is still banked with its points unspent.
  game.answer(
      "scenario_load",
      R"({"data": {"chara_info": {"card_id": 100101, "turn": 77, "skill_array": []}}})"_json);
  EXPECT_TRUE(end(true));
  EXPECT_TRUE(noted.has("900 skill points left unspent"));
  EXPECT_TRUE(noted.has("career/load answered with a different career (card 100101, turn 77)"));
  EXPECT_EQ(catalog.runs, 0);

  game.answer(
      "load_index",
      DynValue(DynObject{
          {"data",
           DynObject{{"single_mode_chara_light",
                      DynObject{{"turn", 78}, {"card_id", 100101}, {"skill_point", 900}}}}}}));
  game.answer("end", DynObject{});
  // This reply names no card, and that isn't a mismatch: the turn agrees, so it is accepted. The
  // skill_array is empty but present, which is enough to start a purchase.
  game.answer(
      "scenario_load",
      R"({"data": {"chara_info": {"turn": 78, "skill_array": [], "skill_point": 900}}})"_json);
  EXPECT_TRUE(end(true));
  EXPECT_TRUE(noted.has("were read from the game to spend its 900 skill points"));
  EXPECT_EQ(catalog.bought_from["data"]["chara_info"]["skill_array"], DynValue(DynArray{}));
}

TEST_F(SessionEndTest, AFailedPurchaseStillBanks) {
  DynValue career = kFinishedCareer;
  career.set("skill_point", 10);
  catalog.fails = true;
  game.answer("end", end_reply(career));
  EXPECT_TRUE(end(true));
  EXPECT_TRUE(noted.has("gain_skills failed (still banking the career): API error 2010 on gain"));
  // The preset count of 2 never arrives, because the catalog throws before it returns.
  EXPECT_EQ(facts.skills_bought, 0u);
}

// Fans and grade are present in both forms of bad input: text for fans becomes 0 and a missing
// grade becomes null. Other keys appear only when the career gives them a usable value.
TEST(ItSessionSummary, KeepsOnlyWhatTheCareerHolds) {
  EXPECT_EQ(it_session_summary(DynObject{}, R"({"fans": "abc"})"_json, nullptr),
            R"({"fans": 0, "grade": null})"_json);
  // A lone stat of 0 yields no stats entry. All three skill_array entries count towards
  // skills_on_voz, the bare id, the object and the text alike.
  const DynValue summary = it_session_summary(DynObject{}, R"({"fans": 10, "wiz": 0, "turn": 78,
      "skill_array": [10011, {"skill_id": 20021}, "x"]})"_json,
                                              nullptr);
  EXPECT_FALSE(summary.contains("stats"));
  EXPECT_EQ(summary["turn"], DynValue(78));
  EXPECT_EQ(summary["skills_on_voz"], DynValue(3));
  EXPECT_FALSE(summary.contains("rank_score"));
}

struct BlockingTest : ::testing::Test {
  NotedLog noted;
  FakeSessionApi game;
};

// 0 and 78 lie just outside the range on either side, and "x" is no number. In these cases the
// discard returns false before it makes a call or writes a note.
TEST_F(BlockingTest, DiscardActsOnlyOnTurnsOneToSeventySeven) {
  for (const char* career : {R"({"turn": 0})", R"({"turn": 78})", R"({"turn": "x"})"}) {
    // The operator is called by name because the _json suffix works only on literals, and this
    // text is chosen at run time.
    std::optional<DynValue> blocking = velmor::operator""_json(career, strlen(career));
    EXPECT_FALSE(it_blocking_career_discard(noted.log, game, blocking));
  }
  EXPECT_TRUE(game.calls.empty());
  EXPECT_TRUE(noted.lines.empty());
}

TEST_F(BlockingTest, DiscardIsJudgedByTheAccountAfterwards) {
  std::optional<DynValue> blocking = R"({"turn": 35, "scenario_id": 4})"_json;
  // The refused finish doesn't settle the result. The account reading that follows shows no
  // career, so the discard succeeds and empties blocking.
  game.refuse("finish", 1453);
  game.answer("load_index", DynObject{});
  EXPECT_TRUE(it_blocking_career_discard(noted.log, game, blocking));
  EXPECT_EQ(game.calls,
            (std::vector<std::string>{"select_scenario 4", "finish 35 1 0", "load_index"}));
  EXPECT_FALSE(blocking);

  // The opposite case: finish is accepted, but the account still holds turn 35, so the result is
  // false and blocking keeps its value. The 208 case below relies on that value.
  blocking = R"({"turn": 35})"_json;
  game.answer("load_index", load_with_career(35));
  EXPECT_FALSE(it_blocking_career_discard(noted.log, game, blocking));
  EXPECT_TRUE(noted.has("it is still on the account (turn 35)"));
  EXPECT_TRUE(blocking);

  game.refuse("finish", 208);
  EXPECT_FALSE(it_blocking_career_discard(noted.log, game, blocking));
  EXPECT_TRUE(
      noted.has("Could not delete the blocking career at turn 35 of 78 (API error 208 on finish)"));
}

TEST_F(BlockingTest, DeleteRefusesAScenarioItCannotDrive) {
  EXPECT_FALSE(it_blocking_career_delete(noted.log, game, 12, R"({"scenario_id": 6})"_json));
  EXPECT_TRUE(game.calls.empty());
  EXPECT_THAT(noted.message, ::testing::HasSubstr("A career in scenario 6 is on this account"));

  // Turn 0 is sent as 1, and without a scenario_id there is no select_scenario call. The exact
  // call list also relies on the refused delete above having made no calls.
  EXPECT_TRUE(it_blocking_career_delete(noted.log, game, 0, DynObject{}));
  EXPECT_EQ(game.calls, (std::vector<std::string>{"finish 1 1 0", "load_index"}));
  EXPECT_TRUE(noted.has("The blocking career was deleted. Starting the session now."));
}

}  // namespace
}  // namespace velmor::activities
