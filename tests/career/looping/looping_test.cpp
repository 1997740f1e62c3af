/*
 * Checks how a loop moves from one trainee to the next: which failures count against her, which
 * deck, preset and parents her start gets, and how a finished career is counted. The first tests
 * pass plain values in. The others work on a practice account, where the loop's progress is kept
 * in the `account_looping` setting and the day's refusals in the note of the StartContext, so they
 * check what was written there as well as what was returned.
 */
#include "career/looping/loop_handoff.h"
#include "career/looping/loop_trainee_info.h"
#include "career/looping/parent_clash.h"
#include "career/looping/trainee_pick.h"
#include "career/support/practice_account.h"
#include "core/time/date_time.h"

namespace velmor::career {
namespace {

// True means that the failure would hit whichever trainee came next, so passing this one over
// would not help. The texts are matched without regard to case.
TEST(LoopingRefusal, OnlyAFailureOfTheTraineeSetsHerAside) {
  const std::pair<std::string_view, bool> cases[] = {
      {"Data mismatch (Error 205) on start.", false},
      {"Looping paused: no two own veterans", false},
      {"SESSION EXPIRED (201/391). Please log in again.", true},
      {"api error 1453 on start", true},
      {"Veteran Voz or Parent on Max Capacity or full.", true},
      {"Not enough TP: 23/30", true},
  };
  for (const auto& [failure, general] : cases) {
    EXPECT_EQ(start_failure_is_general(failure), general) << failure;
  }
}

// A trainee is found by the first four digits of her card id: 100101 belongs to 1001. Her deck 3
// exists and is used, 1002 asks for deck 9, which does not, and the 0 of 1003 names none.
TEST(LoopTraineeDecks, HerOwnDeckOrElseTheRunsInPlaceOfAnotherTrainees) {
  const SetupDeck setup{.deck_id = 1, .cards = {1, 2, 3, 4, 5}};
  const LoopTraineeInfo info{.decks = {{.id = 2, .name = "Two", .cards = {6, 7, 8, 9, 10}},
                                       {.id = 3, .name = "Three", .cards = {11, 12, 13, 14, 15}}},
                             .setup_preset = "Main",
                             .setup_deck = setup,
                             .per_trainee = {{1001, {.preset = "", .deck = 3}},
                                             {1002, {.preset = "Sprint", .deck = 9}},
                                             {1003, {.preset = "Long", .deck = 0}}}};
  // The request still carries deck 3 from the trainee before, which must not pass on to one
  // without a deck of her own.
  RunCareerRequest request;
  request.deck_id = 3;
  request.support_card_ids = {11, 12, 13, 14, 15};

  EXPECT_EQ(loop_request_for(info, request, 100101).deck_id, 3);
  const LoopDeckChoice gone = loop_deck_rule(info, request, 100201);
  EXPECT_EQ(gone.missing_deck, 9);
  ASSERT_TRUE(gone.setup_back);
  EXPECT_EQ(loop_request_for(info, request, 100301).support_card_ids, setup.cards);
  // With the setup's deck already in place there is nothing to put back.
  request.deck_id = 1;
  request.support_card_ids = setup.cards;
  EXPECT_FALSE(loop_deck_rule(info, request, 100301).setup_back);

  // The setup's preset steps in for one that a trainee brought along. "Main" has nothing behind
  // it, "Other" belongs to no trainee, and without a setup preset there is no fallback at all.
  EXPECT_EQ(loop_preset_fallback(info, "Sprint"), "Main");
  EXPECT_EQ(loop_preset_fallback(info, "Main"), std::nullopt);
  EXPECT_EQ(loop_preset_fallback(info, "Other"), std::nullopt);
  EXPECT_EQ(loop_preset_fallback({.per_trainee = info.per_trainee}, "Sprint"), std::nullopt);
}

class LoopingPick : public PracticeAccount {
 protected:
  // Read from the settings on each call, so a test sees what the code has stored since.
  DynValue looping() const { return settings.get("account_looping"); }
  // Taken from the test's clock, which the code under test uses too, so the days agree whenever
  // the test is run.
  std::string today() const { return game_day_of(clock.now()); }
};

TEST_F(LoopingPick, APoolVozRefusedByTheGameIsPassedOverForTheDay) {
  settings.set(
      "account_looping",
      DynObject{{"mode", "cast"},
                {"cast", DynObject{{"size", 3}, {"members", DynArray{1001, 1002, 1003}}}}});
  StartContext context(setup());
  request.card_id = 100101;
  // Longer than the 120 characters that are kept, so the check below also covers the cut.
  const std::string refusal = "Data mismatch (Error 205) on start. " + std::string(200, 'x');
  EXPECT_FALSE(looping_pick(context, request, false, refusal));
  // A copy, so the lock on the note is given back before the next pick needs it.
  const auto refused = context.note.lock()->refused_today;
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused.at(100101).game_day, today());
  EXPECT_EQ(refused.at(100101).reason,
            "the game refused her start (" + refusal.substr(0, 120) + ")");

  // Emptied first, so that an entry found at the end can only come from the failures below.
  context.note.lock()->refused_today.clear();
  for (const std::string_view failure : {"Session Expired", "Looping paused: no pair"}) {
    EXPECT_FALSE(looping_pick(context, request, false, failure));
  }
  // Character 1004 is not in the pool, so even a refusal of her own start is not noted.
  request.card_id = 100401;
  EXPECT_FALSE(looping_pick(context, request, false, "Data mismatch"));
  EXPECT_TRUE(context.note.lock()->refused_today.empty());
}

TEST_F(LoopingPick, EveryVozOnceSetsAsideOnlyTheTraineeItPicked) {
  // `pending` is the trainee that the loop picked last. A failure with another card in the
  // request, here 100201, leaves it as it is.
  settings.set("account_looping",
               R"({"mode": "every", "state": {"every": {"round": 1, "pending": 100101}}})"_json);
  StartContext context(setup());
  request.card_id = 100201;
  EXPECT_FALSE(looping_pick(context, request, false, "Data mismatch"));
  EXPECT_EQ(looping()["state"]["every"]["pending"], 100101);

  request.card_id = 100101;
  EXPECT_FALSE(looping_pick(context, request, false, "Data mismatch"));
  const DynValue every = looping()["state"]["every"];
  // Now the card matches: the pick is taken back and she is skipped, but only under today's date.
  EXPECT_EQ(every["pending"], 0);
  EXPECT_EQ(every["skip"], (DynObject{{"day", today()}, {"ids", DynArray{100101}}}));
}

TEST_F(LoopingPick, AFinishedCareerCountsAndTheLimitEndsTheLoop) {
  // One career is already counted, so this one makes 2 of 2 and reaches the limit.
  settings.set("account_looping", R"({"mode": "every", "careers_max": 2,
      "state": {"careers": 1, "every": {"round": 1, "pending": 100301}}})"_json);
  StartContext context(setup());
  const DynValue status = R"({"career_summary": {"trained_chara_id": 77, "card_id": 99}})"_json;
  const auto stop = looping_career_update(context, status);
  ASSERT_TRUE(stop);
  EXPECT_EQ(*stop,
            "Looping: Every voz once careers done (2 of 2) - the loop stops here. The count is "
            "kept across runs: press \"Reset the loop\" in the Looping box (or raise the limit) to "
            "run it again.");
  const DynValue state = looping()["state"];
  EXPECT_EQ(state["careers"], 2);
  EXPECT_EQ(state["loop_ids"], DynArray{77});
  // A card id that is not six digits is read from the pick.
  EXPECT_EQ(state["every"]["done"], DynArray{100301});
  EXPECT_EQ(state["every"]["pending"], 0);

  // The same limit does not stop a loop in this mode, although one career would already reach it.
  settings.set("account_looping", R"({"mode": "farm", "careers_max": 1})"_json);
  EXPECT_FALSE(looping_career_update(context, status));
}

// The practice account's veterans 1, 4 and 6 are of the characters 1010, 1014 and 1014.
TEST_F(LoopingPick, ParentsThatClashWithTheNewTraineeArePickedAgainOrLeftOut) {
  StartContext context(setup());
  // Card 101001 is of character 1010, as is veteran 1, so that parent goes. Veterans 4 and 6 are
  // both 1014 and clash with each other, so the first stays. A parent left out becomes 0 when the
  // hook offers no pair, while an offered pair replaces both, even the parent that did not clash.
  const struct {
    i64 card_id, parent_1, parent_2;
    DynValue pick;
    i64 expected_1, expected_2;
  } cases[] = {
      {101001, 1, 2, {}, 0, 2},
      {100101, 4, 6, {}, 4, 0},
      {100101, 1, 2, {}, 1, 2},
      {101001, 1, 2, R"({"parent_id_1": 5, "parent_id_2": 7})"_json, 5, 7},
  };
  for (const auto& [card_id, parent_1, parent_2, pick, expected_1, expected_2] : cases) {
    context.hooks.auto_parent_pick = [&](const roster::ReplacementRequest&) { return pick; };
    RunCareerRequest changed = request;
    changed.parent_id_1 = parent_1;
    changed.parent_id_2 = parent_2;
    rotation_parents_resolve(context, changed, card_id);
    EXPECT_EQ(changed.parent_id_1, expected_1) << card_id << " " << parent_1;
    EXPECT_EQ(changed.parent_id_2, expected_2) << card_id << " " << parent_1;
  }
}

}  // namespace
}  // namespace velmor::career
