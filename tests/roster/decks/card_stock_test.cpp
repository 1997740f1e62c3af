/*
 * Checks support_card_stock, which joins an account's raw state with the card catalogue and works
 * out how far each card could be raised. The catalogue has round numbers so that every cost can be
 * worked out by hand. After the full listing come states without a usable card list and a value
 * that can't be read.
 */
#include <gmock/gmock.h>

#include "core/value/value.h"
#include "roster/decks/card_stock.h"
#include "support/support.h"

namespace velmor::roster {
namespace {

// 100 exp a level for every rarity, and the caps by limit break.
CardCatalogue stock_catalogue() {
  DynValue levels = DynObject{};
  // Level n starts at 100 * (n - 1) exp in total: level 30 at 2,900 and level 35 at 3,400.
  for (int level = 1; level <= 50; ++level) levels.set(std::to_string(level), 100 * (level - 1));
  DynValue growth = DynObject{};
  for (const char* rarity : {"1", "2", "3"}) {
    growth.slot("level_exp").set(rarity, levels);
    growth.slot("caps").set(rarity, DynArray{30, 35, 40, 45, 50});
  }
  return {.growth = growth, .charas = R"({"30001": {"name": "A", "chara": 1001}})"_json};
}

TEST(CardStock, ListsTheBestCardsFirstWithWhatTheirCopiesAndCurrencyCouldDo) {
  // The entry with id 0 and the bare 7 are no cards and are passed over, which leaves three.
  const DynValue state = R"({"support_cards": [
      {"support_card_id": 20002, "limit_break_count": 4, "exp": 0, "stock": 9},
      {"support_card_id": 30001, "limit_break_count": 1, "exp": 2900, "stock": 5},
      {"support_card_id": 30003, "limit_break_count": 1, "exp": 2900},
      {"support_card_id": 0}, 7],
      "decks": [{"deck_id": 1}], "updated_at": 5})"_json;
  const DynValue stock = *support_card_stock(state, stock_catalogue(), 1'000, 1'000);
  EXPECT_EQ(stock["cards"][0]["id"], 30003);  // equal otherwise: the higher id first
  const DynValue a = stock["cards"][1];
  EXPECT_EQ(a["name"], "A");
  EXPECT_EQ(a["chara"], 1001);
  // One break is done and four is the limit, so only three of the five copies are of use.
  EXPECT_EQ(a["can_break"], 3);
  // One break caps the card at 35: 3,400 - 2,900 = 500 points, at two money each.
  EXPECT_EQ(a["level_up"], R"({"level": 30, "target": 35, "cap": 35, "use_points": 500,
                               "use_money": 1000, "short": false})"_json);
  EXPECT_EQ(a["both"]["target"], 35);  // money 1,000 pays 500 exp
  EXPECT_EQ(a["both"]["short"], true);
  EXPECT_EQ(stock["cards"][2]["can_break"], 0);
  EXPECT_EQ(py_len(stock["cards"]), 3u);
  EXPECT_EQ(stock["decks"], R"([{"deck_id": 1}])"_json);
  EXPECT_EQ(stock["updated_at"], 5);

  // A null list or a state that is no object gives no answer, while an empty list gives a complete
  // reply with zeros.
  EXPECT_FALSE(support_card_stock(R"({"support_cards": null})"_json, {}, 0, 0));
  EXPECT_FALSE(support_card_stock(DynArray{}, {}, 0, 0));
  const DynValue empty = *support_card_stock(R"({"support_cards": []})"_json, {}, 0, 0);
  EXPECT_EQ(empty, R"({"cards": [], "decks": [], "points": 0, "money": 0, "updated_at": 0})"_json);
  EXPECT_THAT(error_of([] {
                support_card_stock(
                    R"({"support_cards": [{"support_card_id": 1, "exp": "x"}]})"_json, {}, 0, 0);
              }),
              testing::HasSubstr("invalid literal"));
}

}  // namespace
}  // namespace velmor::roster
