/*
 * Checks how a support card becomes a scored candidate, and how build_auto_deck joins owned cards
 * and one borrowed card into a deck. Cards and trainees are small JSON values; card_data files
 * them by id as the catalogue, and owned lists what the account holds. The scoring tests come
 * first because the deck tests build on their numbers, such as 13.2 for a card with an effect
 * value of 12.
 */
#include "roster/decks/auto_deck.h"

#include "core/json/json.h"
#include "support/support.h"

namespace velmor::roster {
namespace {

// A card whose only effect is training effectiveness: 12 from level 15 on, 10 from 10, else 5.
DynValue card(i64 id, i64 rarity, i64 command, std::string_view name = "card") {
  // Doubled braces are fmt's way to write a single one. The -1 sets no value of its own, so levels
  // 5 to 9 keep the initial 5.
  return json_loads_value(fmt::format(
      R"({{"support_card_id": {}, "rarity": {}, "command_id": {}, "name": "{}",
          "effect_rows": [{{"type": 8, "init": 5, "limit_lv5": -1, "limit_lv10": 10,
                            "limit_lv15": 12}}]}})",
      id, rarity, command, name));
}

TEST(DeckCandidate, LevelFollowsTheLimitBreakAndScoreTheWeights) {
  // A limit break adds five levels to a base of 20, 25 or 30 for rarity 1, 2 or 3: rarity 2 with
  // three breaks gives 25 + 15 = 40. Breaks are held between 0 and 4, so 7 counts as 4 and -1 as
  // 0. All these levels reach the value 12, which is multiplied by 1.1 for commands 101 and 102,
  // while 104 and the unknown 999 leave it at 12.
  const struct {
    i64 rarity;
    i64 limit_break;
    i64 command;
    i64 level;
    bool maxed;
    double score;
  } rows[] = {
      {3, 2, 101, 40, false, 13.2}, {3, 7, 101, 50, true, 13.2},  {3, -1, 101, 30, false, 13.2},
      {1, 4, 101, 40, true, 13.2},  {2, 3, 102, 40, false, 13.2}, {1, 0, 104, 20, false, 12},
      {1, 0, 999, 20, false, 12},
  };
  for (const auto& row : rows) {
    const DeckCandidate candidate =
        deck_candidate_make(card(1, row.rarity, row.command), row.limit_break, "own", {});
    EXPECT_EQ(candidate.level, row.level);
    EXPECT_EQ(candidate.maxed, row.maxed);
    // The comparison is exact, and 12 * 1.1 in plain doubles lands just above 13.2, so this also
    // pins the rounding of the score.
    EXPECT_EQ(candidate.score, row.score) << row.command;
  }
  DynValue nameless = card(2, 1, 101);
  nameless.as_object()->remove("name");
  EXPECT_EQ(deck_candidate_make(nameless, 0, "own", {}).name, "?");
  // A card that is no object is refused instead of being scored as an empty one.
  EXPECT_THROW(deck_candidate_make(DynArray{}, 0, "own", {}), Error);
}

TEST(DeckCandidate, AnEffectValueCountsByTheScriptLanguagesMultiplication) {
  // The text is pasted in as raw JSON, so each call can give the effect value another type.
  // Without level limits the initial value is the one that counts.
  const auto score_of = [](std::string_view init) {
    return deck_candidate_make(json_loads_value(fmt::format(R"({{"support_card_id": 1,
        "command_id": 101, "effect_rows": [{{"type": 8, "init": {}}}]}})",
                                                            init)),
                               0, "own", {})
        .score;
  };
  // True counts as 1, as in Python, and is multiplied by 1.1.
  EXPECT_EQ(score_of("true"), 1.1);
  EXPECT_EQ(score_of("2.5"), 2.75);
  // Digits in a string are not read as a number; the error has Python's wording.
  EXPECT_EQ(error_of([&] { score_of(R"("5")"); }),
            "TypeError: can't multiply sequence by non-int of type 'float'");
  EXPECT_EQ(error_of([&] { score_of(R"({"a": 1})"); }),
            "TypeError: unsupported operand type(s) for *: 'dict' and 'float'");
}

DeckCardData card_data(std::initializer_list<DynValue> cards, const char* trainees = "[]") {
  DeckCardData data;
  for (const DynValue& each : cards) data.support_cards.set(each["support_card_id"], each);
  // The parsed list gets a name so that it outlives the loop over its items.
  const DynValue trainee_list = json_loads_value(trainees);
  for (const DynValue& trainee : trainee_list.items()) {
    data.trainee_cards.set(trainee["card_id"], trainee);
  }
  return data;
}

DynValue owned(std::initializer_list<std::pair<i64, i64>> cards) {
  DynArray entries;
  for (const auto& [id, limit_break] : cards) {
    entries.emplace_back(DynObject{{"support_card_id", id}, {"limit_break_count", limit_break}});
  }
  return entries;
}

// Writes the deck as "id:source" pairs in deck order, so that one comparison covers the choice,
// the order and where each card comes from.
std::string deck_ids(const DeckBuildResult& result) {
  std::vector<std::string> ids;
  for (const auto& candidate : result.deck) {
    ids.push_back(py_str(candidate.support_card_id) + ":" + candidate.source);
  }
  return join(ids, " ");
}

// The highest grade wins, and a tie goes to the longer distance: Rose has A for medium and mile
// and gets medium. A trainee without grades ties everywhere and gets long, whereas no trainee at
// all means medium.
TEST(AutoDeck, TheTraineesBestDistanceChoosesTheComposition) {
  const char* trainees = R"([
      {"card_id": 1, "name": "Rose", "distance_aptitude": {"long": "B", "medium": "A", "mile": "A", "sprint": "C"}},
      {"card_id": 2, "distance_aptitude": {"long": "A", "medium": "A", "mile": "A", "sprint": "S"}},
      {"card_id": 3, "name": "Plain"}])";
  // The composition comes from the trainee alone, so no support cards are needed.
  const DeckCardData data = card_data({}, trainees);
  const struct {
    DynValue trainee;
    std::string distance;
    std::string first_keys;
  } rows[] = {{1, "medium", R"({"speed":2,"stamina":1,"power":1,"wit":1,"friend":1})"},
              {2, "sprint", R"({"speed":3,"power":1,"wit":1,"friend":1})"},
              {3, "long", R"({"speed":2,"stamina":2,"wit":1,"friend":1})"},
              {DynValue(), "medium", R"({"speed":2,"stamina":1,"power":1,"wit":1,"friend":1})"}};
  for (const auto& row : rows) {
    const DeckBuildResult result = build_auto_deck({.trainee = row.trainee, .scenario = 4}, data);
    EXPECT_EQ(result.distance, row.distance);
    // Comparing the dumped text also fixes the order of the keys. Each composition adds up to six
    // cards.
    EXPECT_EQ(json_dumps(result.composition), row.first_keys);
  }
  EXPECT_EQ(build_auto_deck({.trainee = 1}, data).trainee_name, "Rose");
}

TEST(AutoDeck, TheBorrowFillsTheBiggestGapAndRCardsTheRest) {
  // Sprint: speed 3, power 1, wit 1, friend 1.
  const DeckCardData data =
      card_data({card(11, 3, 101), card(12, 2, 101), card(13, 1, 101), card(14, 1, 106),
                 card(15, 1, 106), card(21, 3, 102), card(31, 3, 104), card(41, 3, 106)},
                R"([{"card_id": 9, "distance_aptitude": {"sprint": "S"}}])");
  // Cards 14 and 15 tie at 13.2 despite their limit breaks, since level 20 already reaches the
  // full effect value; card 14 gets the last place. Cards 31 and 41 are not owned, so they can
  // only come in as the borrow.
  const DeckBuildResult result =
      build_auto_deck({.owned = owned({{11, 4}, {12, 4}, {13, 4}, {14, 0}, {15, 4}, {21, 4}}),
                       .trainee = 9,
                       .scenario = 4},
                      data);
  // Speed lacks one SR+ card, wit and friend have none. The borrowed wit card gains more than the
  // friend card (whose training counts for less); an R card fills speed, and the best spare R the
  // last place.
  EXPECT_EQ(deck_ids(result), "11:own 12:own 13:own 21:own 41:borrow 14:own");
  ASSERT_TRUE(result.borrowed);
  EXPECT_EQ(result.borrowed->support_card_id, 41);
  // The wit place was empty, so the gain is the borrowed card's whole score.
  EXPECT_EQ(*result.borrow_gain, 13.2);
  // The gaps are counted over owned SR+ cards, before the borrow and the R cards go in, so wit and
  // speed are listed although both end up filled.
  EXPECT_EQ(result.notes,
            (std::vector<std::string>{
                "Used R cards to fill out the deck - you're low on SR/SSR support "
                "cards. Limit-break and level SR+ cards, then re-run to replace them.",
                "Owned cards can't fill: 1x speed, 1x wit, 1x friend - the borrow "
                "(and/or off-type owned cards) covers the gap."}));
  // Six cards at 13.2 each; the sum may differ in its last bits, hence the looser comparison.
  EXPECT_DOUBLE_EQ(*result.total_score, 79.2);
  for (const auto& alternative : result.alternatives) EXPECT_NE(alternative.support_card_id, 31);

  // The only card in the catalogue is already in the deck, so nothing is left to borrow and the
  // deck stays at one card.
  const DeckBuildResult nothing_to_borrow =
      build_auto_deck({.owned = owned({{13, 0}})}, card_data({card(13, 1, 101)}));
  EXPECT_EQ(nothing_to_borrow.notes.front(), "No borrow candidate improved the deck.");
  EXPECT_EQ(deck_ids(nothing_to_borrow), "13:own");
}

}  // namespace
}  // namespace velmor::roster
