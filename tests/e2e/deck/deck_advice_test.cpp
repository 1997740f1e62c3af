// Deck advice against the practice game: the suggestion's one shared slot, and the road that
// follows saved lenders until the game lends the recommended card.
#include <algorithm>

#include "core/files/files.h"
#include "core/json/json.h"
#include "core/value/value.h"
#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

constexpr i64 kSsrPal = 30016;
constexpr i64 kSsrGroup = 30017;

std::vector<i64> ids_of(const DynValue& rows, std::string_view key = "id") {
  std::vector<i64> ids;
  for (const DynValue& row : rows.items()) ids.push_back(py_int(row[key]));
  return ids;
}

bool holds(const std::vector<i64>& ids, i64 id) { return std::ranges::find(ids, id) != ids.end(); }

class DeckAdvice : public PracticeTest {};

TEST_F(DeckAdvice, ASuggestedDeckHoldsOneOfThePalAndTheGroupCard) {
  ASSERT_TRUE(start_signed_in());
  // A deck whose characters don't meet the trainee's or each other's.
  const std::vector<i64> career_deck{30001, 30006, kSsrPal, kSsrGroup, 30003};
  velmor.post("/api/career/run", run_request({{"support_card_ids", DynValue(career_deck)}}));
  ASSERT_TRUE(run_ends());
  ASSERT_EQ(game.deeds("career_finished").size(), 1U);

  const DynValue owned = velmor.get("/api/session").json["supports"];
  const std::vector<i64> owned_ids = ids_of(owned);
  const auto pal = std::ranges::find(owned_ids, kSsrPal);
  const auto group = std::ranges::find(owned_ids, kSsrGroup);
  ASSERT_TRUE(pal != owned_ids.end() && group != owned_ids.end()) << json_dumps(owned);
  const i64 first = pal < group ? kSsrPal : kSsrGroup;
  const i64 second = first == kSsrPal ? kSsrGroup : kSsrPal;

  const DynValue suggested = velmor.post("/api/deck/suggest", DynObject{}).json;
  const std::vector<i64> deck = ids_of(suggested["deck"]);
  EXPECT_TRUE(holds(deck, first)) << json_dumps(suggested);
  EXPECT_FALSE(holds(deck, second)) << json_dumps(suggested);
  for (const i64 card : {30001, 30006, 30003}) EXPECT_TRUE(holds(deck, card)) << card;
}

// Two saved lenders of the recommended borrowed card, both kept out of the offered pool: the first
// lends another card, the second lends it.
class LenderRoad : public PracticeTest {
 protected:
  struct Road {
    i64 card = 0;
    i64 first = 0;
    i64 second = 0;
  };

  testing::AssertionResult start_with(const DynObject& settings) {
    write_file_atomic(velmor.folder() / "config.json", json_dumps(settings));
    return start_signed_in();
  }

  // The account stops following the lenders of the card, so that no friend lends it, and follows
  // others in their place.
  Road lay_road() const {
    const DynValue recommended = velmor.get("/api/deck/recommend").json;
    EXPECT_TRUE(recommended["borrowed"].truthy()) << json_dumps(recommended);
    Road road{.card = py_int_or_zero(recommended["borrowed"]["support_card_id"])};
    std::vector<i64> friends;
    const DynValue offered = velmor.post("/api/career/friends").json;
    for (const DynValue& row : offered["friends"].items()) {
      if (row["friend_state"] == 1) friends.push_back(py_int(row["viewer_id"]));
    }
    const size_t friend_count = friends.size();

    std::vector<i64> others;
    DynArray withheld;
    const DynValue lenders = game.control("lenders");
    for (const DynValue& lender : lenders.items()) {
      const i64 viewer = py_int(lender["viewer_id"]);
      if (py_int(lender["support_card_id"]) == road.card) {
        std::erase(friends, viewer);
        withheld.push_back(viewer);
        if (road.second == 0) road.second = viewer;
      } else if (!holds(friends, viewer)) {
        others.push_back(viewer);
      }
    }
    road.first = others.front();
    withheld.push_back(road.first);
    for (auto other = others.begin() + 1; friends.size() < friend_count; ++other) {
      friends.push_back(*other);
    }
    game.control("account",
                 DynObject{{"followed", DynValue(friends)}, {"withheld_lenders", withheld}});
    // As the dashboard's refresh of the friends does.
    velmor.post("/api/career/friends", {{"refresh", true}});
    velmor.post("/api/deck/lenders", {{"support_card_id", road.card},
                                      {"viewer_ids", DynArray{road.first, road.second}}});
    return road;
  }

  std::vector<std::string> follows() const {
    std::vector<std::string> viewers;
    for (const DynValue& deed : game.deeds("trainer_followed"))
      viewers.push_back(deed["note"].text());
    return viewers;
  }
};

TEST_F(LenderRoad, FollowsTheSavedLendersInOrderUntilOneIsLent) {
  ASSERT_TRUE(start_signed_in());
  const Road road = lay_road();
  ASSERT_NE(road.first, 0);
  ASSERT_NE(road.second, 0);

  const DynValue applied = velmor.post("/api/deck/apply", {{"max_follows", 2}}).json;
  EXPECT_EQ(applied["success"], true) << json_dumps(applied);
  EXPECT_EQ(applied["applied"], true);
  EXPECT_EQ(applied["followed"], DynValue(DynArray{road.first, road.second}));
  EXPECT_EQ(applied["follows_spent"], 2);
  EXPECT_EQ(applied["borrow"]["attempts"], 2);
  EXPECT_EQ(applied["borrow"]["viewer_id"], road.second);
  const DynValue chosen = velmor.get("/api/session").json["selection"]["friend"];
  EXPECT_EQ(chosen["viewer_id"], road.second);
  EXPECT_EQ(chosen["support_card_id"], road.card);
  EXPECT_EQ(follows(), (std::vector{std::to_string(road.first), std::to_string(road.second)}));
}

// One follow is all that the request or the cap allows.
struct OneFollow {
  i64 max_follows;
  std::optional<i64> follow_cap;
};

class LenderRoadCut : public LenderRoad, public testing::WithParamInterface<OneFollow> {};

TEST_P(LenderRoadCut, StopsAfterTheFirstFollow) {
  DynObject settings;
  // The account follows six trainers, so the first follow answers seven.
  if (GetParam().follow_cap) settings.set("follow_cap", *GetParam().follow_cap);
  ASSERT_TRUE(start_with(settings));
  const Road road = lay_road();

  const DynValue applied =
      velmor.post("/api/deck/apply", {{"max_follows", GetParam().max_follows}}).json;
  EXPECT_EQ(applied["success"], false) << json_dumps(applied);
  EXPECT_EQ(applied["detail"], "No lender could be resolved for the recommended borrow.");
  EXPECT_EQ(applied["applied"], false);
  EXPECT_EQ(applied["borrow"], DynValue());
  EXPECT_EQ(follows(), std::vector{std::to_string(road.first)});
}

INSTANTIATE_TEST_SUITE_P(Cuts, LenderRoadCut,
                         testing::Values(OneFollow{1, std::nullopt}, OneFollow{2, 7}));

}  // namespace
}  // namespace velmor::e2e
