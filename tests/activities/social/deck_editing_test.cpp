/*
 * Drives the deck actions of a visit as the queue would, from a kind and arguments to the log
 * entry they leave. The fixture builds a visit whose home reply holds the account's cards and
 * decks; actions check them, send deck_update if there is something to write and report in the
 * log. The last test calls the card ranking directly, without a visit.
 */
#include <gmock/gmock.h>

#include "accounts/state/account_state_file.h"
#include "activities/social/cards/cards.h"
#include "activities/social/cards/deck_editing.h"
#include "activities/social/cards/deck_list.h"
#include "core/json/json.h"
#include "core/value/value.h"
#include "game/support/fake_game_api.h"
#include "support/support.h"

namespace velmor::activities {
namespace {

// Five characters among six cards: 30002 shares A's character through its group.
constexpr const char* kCharas = R"({"30001": {"name": "A", "chara": 1}, "30002": {"name": "A2",
    "chara": 2, "group": [1]}, "20003": {"name": "C", "chara": 3}, "10004": {"name": "D",
    "chara": 4}, "20005": {"name": "E", "chara": 5}, "30006": {"name": "F", "chara": 6}})";

DynValue owned(i64 id, i64 limit_break, i64 exp = 0) {
  return DynObject{
      {"support_card_id", id}, {"exp", exp}, {"limit_break_count", limit_break}, {"stock", 0}};
}

class DeckEditing : public testing::Test {
 protected:
  // Takes cards as they are at this moment, so a test that changes them needs a new visit to see
  // the change.
  SocialVisitContext& context(DynArray decks) {
    catalog.cards.charas = json_loads_value(kCharas);
    made.emplace(api, false, states, catalog, clock, random);
    made->home = DynObject{{"data", DynObject{{"support_card_list", cards},
                                              {"support_card_deck_array", std::move(decks)}}}};
    api.always("deck_update", [](const DynValue&) { return DynValue(DynObject{}); });
    return *made;
  }
  // Reuses a visit that exists already and then ignores decks. Refused decks also return true from
  // card_action_run, so the outcome has to be read from the last log entry.
  DynValue run(std::string_view kind, std::string_view args, DynArray decks = {}) {
    SocialVisitContext& visit = made ? *made : context(std::move(decks));
    EXPECT_TRUE(
        card_action_run(visit, DynObject{{"kind", kind}, {"args", json_loads_value(args)}}));
    return visit.new_log_entries.back();
  }
  // One card in the first slot is enough for a deck to count as used.
  static DynArray used_decks(i64 count) {
    DynArray decks;
    for (i64 id = 1; id <= count; ++id) {
      decks.push_back(
          DynObject{{"deck_id", id}, {"support_card_id_array", DynArray{30001, 0, 0, 0, 0}}});
    }
    return decks;
  }
  // Drops the earlier visit first, so that the given decks and the current cards take effect. The
  // API is kept, and with it the calls sent so far.
  std::string message_of(std::string_view kind, std::string_view args, DynArray decks = {}) {
    made.reset();
    return run(kind, args, std::move(decks))["message"].text();
  }

  DynArray cards{owned(30001, 4, 90), owned(30002, 4, 100), owned(20003, 1),
                 owned(10004, 4),     owned(20005, 3),      owned(30006, 0)};
  game::FakeAccountApi api;
  ManualClock clock;
  ChaChaRandom random{2};
  TempFolder folder;
  accounts::AccountStateFile states{folder.path(), clock};
  GameCatalog catalog;
  std::optional<SocialVisitContext> made;
};

TEST_F(DeckEditing, ASavedDeckIsFiveOwnedCardsOfFiveCharacters) {
  // The 0 is an empty slot, which leaves four cards.
  EXPECT_EQ(message_of("deck_save", R"({"deck_id": 1, "cards": [30001, 0, 20003, 10004, 20005]})"),
            "a deck is 5 support cards");
  EXPECT_EQ(
      message_of("deck_save", R"({"deck_id": 1, "cards": [30007, 20003, 30009, 10004, 20005]})"),
      "this account does not hold card 30007, 30009");
  EXPECT_EQ(
      message_of("deck_save", R"({"deck_id": 1, "cards": [30001, 30002, 20003, 10004, 20005]})"),
      "a deck cannot hold the same character twice");
  // Deck 0 asks for the first deck without cards; with all ten used there is none.
  EXPECT_EQ(
      message_of("deck_save", R"({"deck_id": 0, "cards": [30001, 30006, 20003, 10004, 20005]})",
                 used_decks(10)),
      "every deck already has cards - pick one to overwrite on the Deck tab");
  // None of the four refusals above reached the game.
  EXPECT_EQ(api.sent(), "");

  // Decks 1 and 2 are used, so the new one becomes deck 3.
  EXPECT_EQ(
      message_of("deck_save", R"({"deck_id": 0, "cards": [30001, 30006, 20003, 10004, 20005]})",
                 used_decks(2)),
      "deck 3: A, F, C, D, E");
  // The call carries all ten decks, not just the changed one, so the others must go along with
  // their cards intact.
  const DynValue sent = api.sent("deck_update")[0]["support_card_deck_array"];
  ASSERT_EQ(sent.size(), 10u);
  EXPECT_EQ(
      sent[0],
      R"({"deck_id": 1, "support_card_id_array": [30001, 0, 0, 0, 0], "auto_deck_flag": 0})"_json);
  EXPECT_EQ(sent[2]["support_card_id_array"], R"([30001, 30006, 20003, 10004, 20005])"_json);
  EXPECT_EQ(made->home["data"]["support_card_deck_array"].size(), 10u)
      << "the home reply holds the decks as written";
}

TEST_F(DeckEditing, AnAutomaticDeckTakesTheBestCardOfEachCharacter) {
  // Cards starting with 3 come before 2 and 1, and limit breaks decide within a group: E with 3
  // stands before C with 1, while D comes last despite its 4.
  const DynValue result = run("deck_auto", R"({"deck_id": 2})");
  // 30002 outranks 30001 by its exp, and 30001 shares its character.
  EXPECT_EQ(result["message"], "deck 2: A2, F, E, C, D");
  EXPECT_EQ(
      api.sent("deck_update")[0]["support_card_deck_array"][1],
      R"({"deck_id": 2, "support_card_id_array": [30002, 30006, 20005, 20003, 10004], "auto_deck_flag": 1})"_json);

  // Without F five cards remain, but A and A2 count as one character, which makes four.
  cards.pop_back();
  EXPECT_EQ(message_of("deck_auto", R"({"deck_id": 2})"),
            "only 4 different characters among this account's support cards - a deck needs 5");
}

TEST_F(DeckEditing, ADeckOfFiveOwnedCardsIsKeptWhenAsked) {
  DynArray decks{DynObject{{"deck_id", 3},
                           {"support_card_id_array", DynArray{30001, 30006, 20003, 10004, 20005}}}};
  // The deck is full, so only_if_empty keeps it as it is. The upgrade still looks at its cards,
  // finds no spare copies to use, and nothing is sent.
  const DynValue result =
      run("deck_auto", R"({"deck_id": 3, "only_if_empty": true, "upgrade": true})", decks);
  EXPECT_EQ(
      result["message"],
      "deck 3 (kept - it already had cards): A, F, C, D, E | nothing to limit break or level");
  EXPECT_EQ(api.sent(), "");
}

TEST(DeckFill, TheFanEffectAtTheReachableLevelRanksTheCards) {
  // Entries are steps by level and -1 is a step without a value: card 2 has 0 at level 9 and 10
  // from level 10. Between steps the value stands, so card 1 has 7 at level 12.
  const DynValue table =
      R"({"1": {"effects": {"16": [5, -1, 7, 9]}}, "2": {"effects": {"16": [-1, -1, 10]}}})"_json;
  const std::pair<i64, i64> cases[] = {{1, 5}, {4, 5}, {12, 7}, {30, 9}, {0, 0}};
  for (const auto& [level, value] : cases)
    EXPECT_EQ(effect_at_level(table, 1, level), value) << level;
  EXPECT_EQ(effect_at_level(table, 2, 9), 0);
  EXPECT_EQ(effect_at_level(table, 2, 10), 10);
  EXPECT_EQ(effect_at_level(table, 3, 50), 0);

  GameCatalog catalog;
  // The R card reaches level 20, where its fans bonus beats the higher cards that have none.
  catalog.cards.growth = R"({"caps": {"1": [20, 25, 30, 35, 40]}})"_json;
  // With no limit breaks the cap is 20, where the bonus is 50; the card is ranked by that, not by
  // the 1 it has at its present level.
  catalog.support_card_effects = R"({"10001": {"effects": {"16": [1, 50]}}})"_json;
  const CardList owned_cards{
      {30001, owned(30001, 4)}, {10001, owned(10001, 0)}, {20002, owned(20002, 0)}};
  EXPECT_THAT(deck_fill_pick(catalog, owned_cards), testing::ElementsAre(10001, 30001, 20002));
  // With nothing asked for, nothing is missing.
  EXPECT_TRUE(ids_all_owned({}, {}));
}

}  // namespace
}  // namespace velmor::activities
