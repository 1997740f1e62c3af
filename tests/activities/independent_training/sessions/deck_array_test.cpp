/*
 * Checks how it_deck_select turns a load reply into the party to send. The answer is one of three
 * kinds: a list of ten decks, a marker that nothing needs sending, or a failure text.
 */
#include "activities/independent_training/sessions/deck_array.h"

#include "support/support.h"

namespace velmor::activities {
namespace {

// Records a failure and returns null when the answer is no party, so that std::get cannot throw
// and hide the real cause.
DynValue party_of(const DynValue& reply) {
  const auto choice = it_deck_select(reply);
  EXPECT_TRUE(std::holds_alternative<DynValue>(choice));
  return std::holds_alternative<DynValue>(choice) ? std::get<DynValue>(choice) : DynValue();
}

TEST(ItDeckSelect, BuildsTenDecksOfFiveCards) {
  const DynValue party = party_of(R"({"data": {"support_card_deck_array": [
      {"deck_id": 1, "support_card_id_array": [1, 2, 3, 4, 5, 6], "auto_deck_flag": 1, "name": "x"},
      {"deck_id": 2, "support_card_id_array": [1, null, 2]},
      {"deck_id": 5, "support_card_id_array": [9]},
      {"deck_id": 5, "support_card_id_array": [7, 8]}]}})"_json);
  ASSERT_EQ(party.size(), 10u);
  // Deck 1 loses its sixth card and its name. A null card is skipped and the gap closed, so deck 2
  // becomes 1, 2, 0, 0, 0. Deck 5 comes twice and the later one counts. Deck n sits at index n -
  // 1, and absent decks are filled with zeros.
  EXPECT_EQ(
      party[size_t{0}],
      R"({"deck_id": 1, "support_card_id_array": [1, 2, 3, 4, 5], "auto_deck_flag": 1})"_json);
  EXPECT_EQ(party[size_t{1}]["support_card_id_array"], R"([1, 2, 0, 0, 0])"_json);
  EXPECT_EQ(
      party[size_t{2}],
      R"({"deck_id": 3, "support_card_id_array": [0, 0, 0, 0, 0], "auto_deck_flag": 0})"_json);
  EXPECT_EQ(party[size_t{4}]["support_card_id_array"], R"([7, 8, 0, 0, 0])"_json);
}

TEST(ItDeckSelect, NothingToSendOrAFailureText) {
  EXPECT_TRUE(std::holds_alternative<ItNoDeckChange>(it_deck_select(DynValue())));
  EXPECT_TRUE(std::holds_alternative<ItNoDeckChange>(it_deck_select(R"({"x": 1})"_json)));
  EXPECT_TRUE(std::holds_alternative<std::string>(it_deck_select(5)));
  EXPECT_TRUE(
      std::holds_alternative<std::string>(it_deck_select(R"({"data": {"support_card_deck_array": [
      {"deck_id": 1, "support_card_id_array": ["x"]}]}})"_json)));
  // A deck outside 1 to 10 is collected, so the answer is ten empty decks rather than nothing.
  EXPECT_EQ(party_of(R"({"data": {"support_card_deck_array": [{"deck_id": 11}]}})"_json).size(),
            10u);
}

}  // namespace
}  // namespace velmor::activities
