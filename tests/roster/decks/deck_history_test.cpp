/*
 * Checks the two uses of recorded careers: deck_rank orders the owned cards by the results of
 * careers that used them, and deck_forecast averages careers into expected stats, score and fans.
 * Both get the careers as a list of JSON objects and leave out those with a rank score of zero.
 * The expected numbers depend on Python's rules for rounding, cutting off and summing, which have
 * a test of their own.
 */
#include "core/json/json.h"
#include "data/tables/rank_grades.h"
#include "roster/decks/deck_forecast.h"
#include "roster/decks/deck_rank.h"
#include "support/support.h"

namespace velmor::roster {
namespace {

DynValue owned(const char* supports) {
  return json_loads_value(fmt::format(R"({{"supports": {}}})", supports));
}

// Keeps the deck's order, so a comparison checks the ranking as well as the choice.
std::string deck_ids(const DynObject& ranked) {
  std::vector<std::string> ids;
  for (const DynValue& card : ranked["deck"].items()) ids.push_back(py_str(card["id"]));
  return join(ids, " ");
}

TEST(DeckRank, WithoutCareersRarityDecides) {
  const DynObject ranked = deck_rank(
      owned(
          R"([{"id": 1, "rarity": "R", "type": "Speed"}, {"id": 2, "rarity": "SR", "type": "Power"},
                {"id": 3, "rarity": "SSR", "type": "Guts"}, {"id": 4, "rarity": "N", "type": "Wit"},
                {"id": 5, "rarity": "SSR", "type": "Stamina"}])"),
      {}, DynValue());
  // Cards of equal rarity keep the order in which they are owned, so 3 comes before 5. The N card
  // is placed ahead of the R card.
  EXPECT_EQ(deck_ids(ranked), "3 5 2 4 1");
  EXPECT_EQ(ranked["history_size"], 0);
  // The last argument is the current deck; without one there is no weakest link to name.
  EXPECT_EQ(ranked["weakest_link"], DynValue());
  EXPECT_EQ(
      json_dumps(deck_rank(DynValue(), {}, DynValue())),
      R"({"success":false,"detail":"Open the Setup page once so your owned support cards are loaded."})");
}

// A card's score is the mean rank score of its careers: 30001 has (12000 + 9000) / 2 = 10500.
// Careers with a zero or missing rank score don't count, so 30002 keeps 12000 and the history has
// five of the seven. The id "30002" as text counts like the number.
TEST(DeckRank, CareersScoreTheCardsTheyUsed) {
  const DynArray careers = json_loads_value(R"([
      {"rank_score": 12000, "deck": [30001, "30002"]}, {"rank_score": 9000, "deck": [30001]},
      {"rank_score": 0, "deck": [30002]}, {"deck": [30002]},
      {"rank_score": 10500, "deck": [30003]}, {"rank_score": 10501, "deck": [30003, 30004]},
      {"rank_score": 10502, "deck": [30004]}])")
                               .items();
  const DynObject ranked =
      deck_rank(owned(R"([{"id": 30001, "rarity": "R", "name": "A", "type": "Wit"},
                {"id": 30002, "rarity": "SSR", "type": "Guts"}, {"id": 30003, "type": "Power"},
                {"id": 30004, "type": "Stamina"}, {"id": 30005, "rarity": "SSR", "type": "Speed"}])"),
                careers, DynArray{30002, 0, 30099, 30001});
  EXPECT_EQ(ranked["history_size"], 5);
  // Card 30005 is an SSR but has no careers, so it comes after every card with a score. Cards
  // 30003 and 30001 both show 10500, though the mean of the first is 10500.5 before rounding.
  EXPECT_EQ(deck_ids(ranked), "30002 30004 30003 30001 30005");
  const auto card = [&](size_t index) { return ranked["deck"][index]; };
  EXPECT_EQ(card(0)["score"], 12000);
  EXPECT_EQ(card(1)["score"], 10502);  // 10501.5, to the even neighbour
  EXPECT_EQ(card(2)["score"], 10500);  // 10500.5
  EXPECT_EQ(card(3)["evidence_runs"], 2);
  EXPECT_EQ(card(3)["score"], 10500);
  // The 0 in the current deck is passed over. Card 30099 is neither owned nor used in a career, so
  // it is the weakest, and its id serves as its name.
  EXPECT_EQ(json_dumps(ranked["weakest_link"]), R"({"id":30099,"name":"30099","evidence_runs":0})");
}

// Two cards of a type fit, so the third Speed card drops out, and Friend card 4 shuts out Group
// card 5. Types are compared exactly: "friend" in small letters and "Friend " with a space are
// types of their own and stay in. Cards 6 and 7 are equally weak, and the first is named.
TEST(DeckRank, TypesAreLimitedAndFriendsShareOneSlot) {
  const DynObject ranked = deck_rank(
      owned(
          R"([{"id": 1, "rarity": "SSR", "type": "Speed"}, {"id": 2, "rarity": "SSR", "type": "Speed"},
                {"id": 3, "rarity": "SSR", "type": "Speed"}, {"id": 4, "rarity": "SR", "type": "Friend"},
                {"id": 5, "rarity": "SR", "type": "Group"}, {"id": 6, "rarity": "R", "type": "friend"},
                {"id": 7, "rarity": "R", "type": "Friend "}])"),
      {}, DynArray{6, 7});
  EXPECT_EQ(deck_ids(ranked), "1 2 4 6 7");
  EXPECT_EQ(ranked["weakest_link"]["id"], 6);
  EXPECT_THROW(deck_rank(owned(R"([{"id": 1}])"), {}, 5), Error);
}

TEST(DeckRank, APalCardTakesTheOneSlotOfTheGroupAndFriendCards) {
  // As the Setup page lists them: friend cards by their label "Pal".
  const DynArray careers =
      json_loads_value(R"([{"rank_score": 11000, "deck": [30016, 30017, 30001, 30006]}])").items();
  const DynObject ranked = deck_rank(owned(R"([{"id": 30001, "rarity": "SSR", "type": "Speed"},
                {"id": 30006, "rarity": "SSR", "type": "Stamina"},
                {"id": 30016, "rarity": "SSR", "type": "Pal"},
                {"id": 30017, "rarity": "SSR", "type": "Group"},
                {"id": 30015, "rarity": "SR", "type": "Pal"}])"),
                                     careers, DynValue());
  // The four cards of the career all score 11000. Card 30016 comes before 30017 and takes the
  // shared slot, which shuts out 30015 as well, so the deck has just three cards.
  EXPECT_EQ(deck_ids(ranked), "30001 30006 30016");
}

TEST(DeckForecast, NumbersFollowTheScriptLanguagesRules) {
  // Adding from left to right in plain doubles gives 0.6000000000000001, so the sum has to make up
  // for lost bits.
  EXPECT_EQ(float_sum({0.1, 0.2, 0.3}), 0.6);
  EXPECT_EQ(float_sum({}), std::nullopt);
  // The fraction is cut off towards zero, and a value beyond 64 bits stops at the largest number,
  // but NaN throws.
  EXPECT_EQ(float_to_int(12999.9), 12999);
  EXPECT_EQ(float_to_int(-0.5), 0);
  EXPECT_EQ(float_to_int(1e300), std::numeric_limits<i64>::max());
  EXPECT_THROW(float_to_int(std::nan("")), Error);
  // Ids keep the order of their first appearance; text and number count as the same id, and 0 is
  // dropped.
  EXPECT_EQ(unique_int_list(json_loads_value(R"([30001, "30001", 0, 30002, 30001])")),
            (std::vector<i64>{30001, 30002}));
  EXPECT_THROW(unique_int_list(5), Error);
}

TEST(DeckForecast, HeavierCareersCountForMore) {
  const DynArray careers = json_loads_value(R"([
      {"card_id": 200101, "rank_score": 10000, "stats": {"speed": 600}, "fans": 1000},
      {"card_id": 100105, "rank_score": 14000, "stats": {"speed": 1000.9}},
      {"card_id": 100105, "rank_score": 0, "stats": {"speed": 5}}])")
                               .items();
  // The second career's card shares the leading 1001 with the wanted 100101 and weighs three times
  // as much as the first: (10000 + 3 * 14000) / 4 = 13000. Speed comes to about 900 in the same
  // way, and the missing fans count as 0, so 1000 / 4 = 250.
  const DynObject answer = deck_forecast({.card_id = 100101}, careers);
  EXPECT_EQ(json_dumps(answer),
            R"({"success":true,"available":true,"forecast":{"stats":{"speed":900,"stamina":0,)"
            R"("power":0,"guts":0,"wiz":0},"rank_score":13000,"grade":")" +
                std::string(*data::rank_grade_of_value(13000)) +
                R"(","fans":250},"confidence":"low","based_on":2,"history_size":2})");
  // Having no careers is no failure: success stays true and available is false.
  EXPECT_EQ(json_dumps(deck_forecast({}, {})),
            R"({"success":true,"available":false,"detail":"No recorded careers yet - finish a run )"
            R"(to start building forecasts."})");
}

// Ten careers with five matching give high, and nine with five give medium. A single match stays
// low even among ten, while two matches are enough for medium without others.
TEST(DeckForecast, ConfidenceNeedsWeightedUpCareersAndHistory) {
  const struct {
    size_t matching;
    size_t others;
    std::string confidence;
  } rows[] = {{5, 4, "medium"}, {5, 5, "high"}, {1, 9, "low"}, {2, 0, "medium"}};
  for (const auto& row : rows) {
    DynArray careers;
    for (size_t index = 0; index < row.matching + row.others; ++index) {
      // The scenario id is stored as a double, which must still match the whole number 4 in the
      // request.
      careers.emplace_back(DynObject{{"rank_score", 100},
                                     {"stats", DynObject{{"speed", 1}}},
                                     {"scenario_id", index < row.matching ? 4.0 : 2.0}});
    }
    EXPECT_EQ(deck_forecast({.scenario_id = 4}, careers)["confidence"], row.confidence);
  }
  // A bad stat matters only among the careers that are averaged.
  DynArray careers;
  // Eight careers match scenario 4 and fill the average, so the ninth with its unreadable speed
  // isn't reached. Asking for scenario 1 weighs that one up, brings it into the average and
  // throws.
  for (int index = 0; index < 9; ++index) {
    careers.emplace_back(
        DynObject{{"rank_score", 100},
                  {"stats", DynObject{{"speed", index == 8 ? DynValue("abc") : 1}}},
                  {"scenario_id", index == 8 ? 1 : 4}});
  }
  EXPECT_NO_THROW(deck_forecast({.scenario_id = 4}, careers));
  EXPECT_THROW(deck_forecast({.scenario_id = 1}, careers), Error);
}

}  // namespace
}  // namespace velmor::roster
