/*
 * Tests how a deck is repaired, a lender chosen, borrowed-card pools searched and a card's
 * level-up planned. Each case feeds small inline tables to one function, and some ids and counts
 * are given as text, so the results also fix how such values are read. The tests share no state.
 */
#include "core/error.h"
#include "roster/decks/card_inventory.h"
#include "roster/decks/deck_check.h"
#include "roster/decks/lender_pick.h"
#include "support/support.h"

namespace velmor::roster {
namespace {

using testing::ElementsAre;
using testing::EndsWith;

TEST(DeckCheck, SwapsTheWeakerOfTwoCardsOfOneCharacterForTheBestThatFits) {
  const data::SupportCharaTable cards{{"1", {.chara = 10, .name = "Solo"}},
                                      {"2", {.chara = 11, .group = {10}}},
                                      {"3", {.chara = 1001}},
                                      {"4", {.chara = 14, .banned_in = {2}}},
                                      {"5", {.chara = 15}},
                                      {"6", {.chara = 16}},
                                      {"7", {.chara = 17}},
                                      {"8", {.chara = 18}}};
  // Card 2 names character 10 in its group, which is card 1's character, so the two clash. Card 1
  // has no limit break and is the one to go.
  DynValue owned = R"([{"id": 1, "type": "Speed"}, {"id": 2, "limit_break_count": 1},
      {"id": 3, "type": "Speed"}, {"id": 4, "type": "Speed"}, {"id": 5, "type": "Speed"}])"_json;
  const std::vector<i64> deck{1, 2};
  const data::DeckChoice choice{
      .trainee_card_id = 100101, .deck = deck, .borrowed_card_id = 5, .scenario_id = 2};
  // The trainee's own card, a banned one and the borrowed one are all that is left.
  EXPECT_FALSE(deck_check(owned, cards, choice));

  // Card 6 has the most limit breaks but another type, so a Speed card takes card 1's place. Cards
  // 7 and 8 are equal otherwise, and the lower id wins although 8 is listed first.
  owned.push(R"({"id": 6, "type": "Guts", "limit_break_count": 4})"_json);
  owned.push(R"({"id": 8, "type": "Speed"})"_json);
  owned.push(R"({"id": "7", "type": "Speed"})"_json);
  const DeckRepair repair = deck_check(owned, cards, choice).value();
  EXPECT_THAT(repair.deck, ElementsAre(7, 2));
  EXPECT_THAT(repair.swap_texts, ElementsAre(EndsWith("this career: Solo (1) -> support card 7.")));
}

TEST(LenderPick, PrefersLimitBreaksThenTheLowerViewerId) {
  const DynValue offers = R"([{"support_card_id": 3, "viewer_id": 50, "limit_break_count": "x"},
      {"support_card_id": 3, "viewer_id": 900, "limit_break_count": 4},
      {"support_card_id": "3", "viewer_id": 100, "limit_break_count": 4}])"_json;
  // Viewers 900 and 100 tie at 4 breaks, so 100 wins; viewer 50 has the lowest id but an
  // unreadable count.
  EXPECT_EQ(lender_for_card(3, offers.items()), 100);
  EXPECT_FALSE(lender_for_card(4, offers.items()));
}

TEST(LenderPick, AsksForPoolsUntilTheCardIsOfferedOrTheBudgetIsSpent) {
  i64 pools = 0;
  // The second request throws, which still uses up an attempt, and the result keeps pool 1. The
  // counter runs on into the later search, which sees pools 3 and 4 and ends at its second
  // attempt.
  const PoolSearch search{.fetch = [&]() -> DynValue {
                            return ++pools == 2 ? throw runtime_error("no answer") : pools;
                          },
                          .entries =
                              [](const DynValue& pool) {
                                return DynArray{DynObject{{"support_card_id", pool}}};
                              }};
  const PoolSearchResult spent = reroll_until_offered(9, 2, search);
  EXPECT_EQ(spent.attempts, 2);
  EXPECT_EQ(spent.pool, 1);
  EXPECT_EQ(reroll_until_offered(4, 24, search).attempts, 2);
}

TEST(CardInventory, PlansALevelUpWithinTheCapAndTheBudget) {
  const CardCatalogue catalogue{
      .growth = R"({"caps": {"3": [2, 3, "4"]}, "type": {"30001": 106},
                    "level_exp": {"3": {"4": 60, "1": 0, "2": 10, "3": 30}}})"_json,
      .charas = R"({"30001": {"chara": 7, "group": [0, 1001, "1002", true]}})"_json};
  const DynValue card = R"({"support_card_id": 30001, "exp": 12, "lb": 1, "stock": 9})"_json;
  // Experience 12 lies between 10 and 30, hence level 2; one limit break gives cap 3, which needs
  // 30 - 12 = 18 more at a cost of 2 each.
  EXPECT_EQ(card_level_plan(catalogue, card, 999, 999), (CardLevelPlan{2, 3, 3, 18, 36, false}));
  // Seven breaks are held to the last cap, 4. Getting there needs 60 - 12 = 48 experience at a
  // cost of 96, one over the budget of 95, so the plan ends at level 3.
  EXPECT_EQ(card_level_plan(catalogue, card, 999, 95, 7), (CardLevelPlan{2, 3, 4, 18, 36, true}));
  EXPECT_EQ(card_level_plan({}, card, 999, 999), (CardLevelPlan{1, 1, 0, 0, 0, false}));
  EXPECT_EQ(card_breaks_available(card), 3);
  EXPECT_EQ(card_summary_of_value(catalogue, "30001")->type, "Wit");
  EXPECT_THAT(card_character_set(catalogue, 30001), ElementsAre(7, 1001));
}

}  // namespace
}  // namespace velmor::roster
