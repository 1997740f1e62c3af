/*
 * Checks the steps from a recommended deck to the selection and the reply: reading the follow cap,
 * building the selection without and with a friend, and reporting the outcome. Most tests share
 * kRecommendation, whose entries differ in source, in the type of their id and in whether they
 * have one. The functions get the lender and the old selection as values, with null standing for
 * none.
 */
#include "roster/decks/deck_apply.h"

#include "core/json/json.h"
#include "support/support.h"

namespace velmor::roster {
namespace {

// Zero counts as unset and gives 160, but a negative number is raised to 1. Text is read as a
// number where it can be, so "45" gives 45 and "abc" falls back.
TEST(DeckApply, TheFollowCapFallsBackOnlyForWhatIsNoWholeNumber) {
  const std::vector<std::pair<std::string, i64>> cases{{"{}", 160},
                                                       {R"({"follow_cap": 0})", 160},
                                                       {R"({"follow_cap": null})", 160},
                                                       {R"({"follow_cap": -5})", 1},
                                                       {R"({"follow_cap": 1})", 1},
                                                       {R"({"follow_cap": 30})", 30},
                                                       {R"({"follow_cap": "45"})", 45},
                                                       {R"({"follow_cap": "abc"})", 160},
                                                       {R"({"follow_cap": [1]})", 160}};
  for (const auto& [settings, cap] : cases) {
    EXPECT_EQ(follow_cap_read(json_loads_value(settings)), cap) << settings;
  }
  // This is a whole number, but too large for 64 bits, so it throws instead of falling back to
  // 160.
  EXPECT_THROW(follow_cap_read(R"({"follow_cap": 99999999999999999999})"_json), Error);
}

// Only the exact source "borrow" keeps a card out of the own cards: 30003, with a capital letter,
// stays in. Its id as text becomes a number, and the card without an id gets 0.
const DynValue kRecommendation = R"({
  "deck": [
    {"support_card_id": 30001, "name": "A", "category": "speed", "source": "own"},
    {"support_card_id": 30002, "name": "B", "category": "wit", "source": "borrow"},
    {"support_card_id": "30003", "name": "C", "category": "guts", "source": "Borrow"},
    {"name": "D", "category": "power", "source": "own"}],
  "borrowed": {"support_card_id": 30002, "name": "B", "category": "wit", "limit_break": 4}})"_json;

TEST(DeckApply, TheSelectionCarriesTheOwnCardsAndKeepsItsOtherMembersInPlace) {
  const DynValue selection =
      R"({"trainee": {"id": 1}, "deck": {"id": 9}, "friend": 5, "x": 1})"_json;
  // Deck id 0 and an empty name are replaced by 1 and "Recommended". The old deck gives way as a
  // whole and the friend is cleared, while the trainee and x are carried over.
  const DynObject built = deck_selection_no_friend(kRecommendation, selection, 0, "");
  EXPECT_EQ(DynValue(built), R"({"trainee": {"id": 1},
      "deck": {"id": 1, "name": "Recommended", "cards": [
        {"id": 30001, "name": "A", "type": "speed"}, {"id": 30003, "name": "C", "type": "guts"},
        {"id": 0, "name": "D", "type": "power"}]},
      "friend": null, "x": 1})"_json);

  // With no old selection the result holds just the deck. Unlike deck_selection_no_friend, this
  // call adds no friend member.
  const DynObject fresh = deck_selection_build(R"({"deck": []})"_json, nullptr, 3, "Mine");
  EXPECT_EQ(DynValue(fresh), R"({"deck": {"id": 3, "name": "Mine", "cards": []}})"_json);
}

TEST(DeckApply, TheBorrowedCardBecomesTheFriendAsTheLenderOffersIt) {
  const DynValue lender = R"({"viewer_id": "777", "support_card_id": 30002, "followed": []})"_json;
  const DynObject built = deck_selection_with_friend(kRecommendation, lender, nullptr, 2, "D");
  // The viewer comes from the lender and is turned into a number; the name, type and limit break
  // come from the recommendation's borrowed card.
  EXPECT_EQ(built["friend"], R"({"viewer_id": 777, "support_card_id": 30002, "support_name": "B",
      "type": "wit", "limit_break_count": 4})"_json);
  EXPECT_EQ(built["deck"]["cards"].size(), 3);
  // A lender that names no support card is refused.
  EXPECT_THROW(
      deck_selection_with_friend(kRecommendation, R"({"viewer_id": 1})"_json, nullptr, 1, ""),
      Error);
}

TEST(DeckApply, TheReplySaysWhetherALenderWasFoundAndWhoWasFollowed) {
  const DynArray notes{"a note"};
  // The whole reply is compared, because a missing lender must still leave each member in place,
  // with an empty list and zero follows.
  const DynObject none = deck_apply_reply(kRecommendation, nullptr, notes, 160, false);
  EXPECT_EQ(
      DynValue(none),
      DynValue(DynObject{{"success", false},
                         {"detail", "No lender could be resolved for the recommended borrow."},
                         {"recommendation", kRecommendation},
                         {"borrow", nullptr},
                         {"followed", DynArray{}},
                         {"follows_spent", 0},
                         {"follow_cap", 160},
                         {"follow_cap_is_verified", false},
                         {"applied", false},
                         {"notes", notes}}));

  const DynValue lender =
      R"({"viewer_id": 5, "support_card_id": 30002, "followed": [101, 102]})"_json;
  const DynObject found = deck_apply_reply(kRecommendation, lender, {}, 30, true);
  EXPECT_EQ(found["success"], true);
  EXPECT_EQ(found["detail"], nullptr);
  EXPECT_EQ(found["borrow"], lender);
  // Follows are counted from the length of the lender's list, here 101 and 102. That is why a
  // number in its place throws below.
  EXPECT_EQ(found["follows_spent"], 2);
  EXPECT_EQ(found["applied"], true);
  EXPECT_THROW(deck_apply_reply(kRecommendation, R"({"followed": 3})"_json, {}, 1, false), Error);
}

}  // namespace
}  // namespace velmor::roster
