/*
 * Tests the two listings made from the support card document: the characters behind each card key,
 * and the rows shown on the dashboard. Both skip some odd entries and throw on others, and the
 * cases mark where that border lies.
 */
#include "roster/decks/support_card_listing.h"

#include "core/error.h"
#include "core/json/json.h"
#include "support/support.h"

namespace velmor::roster {
namespace {

TEST(SupportCardListing, ListsEachCardsCharactersUnderItsKeyAsWritten) {
  // Keys that read as the same number share one character list but stay separate in the result,
  // each as written. The list is sorted, without duplicates and without 0; card 40 ends up with no
  // character and is left out.
  const DynValue document =
      R"({"0123": {}, " 123": null, "123": {"chara": 5, "group": [7, 5, 0, -2]},
      "abc": {"chara": 9}, "": {}, "0": {"chara": 3}, "40": {"chara": 0}, "41": 0})"_json;
  EXPECT_EQ(
      DynValue(support_card_chara_ids(document)),
      R"({"0123": [-2, 5, 7], " 123": [-2, 5, 7], "123": [-2, 5, 7], "": [3], "0": [3]})"_json);
}

TEST(SupportCardListing, AnEntryThatIsNoObjectStopsTheCharacterList) {
  for (const char* entry : {"\"x\"", "1", "true", "[1]"}) {
    const DynValue document = json_loads_value(fmt::format(R"({{"7": {}}})", entry));
    EXPECT_THROW(support_card_chara_ids(document), Error) << entry;
  }
  // A key that is no number is skipped before its entry is looked at, so the text under it does
  // not throw.
  EXPECT_TRUE(support_card_chara_ids(R"({"x7": "text", "8": ""})"_json).empty());
}

TEST(SupportCardListing, ShowsCardsWithTheDashboardsTypeNames) {
  // Only the exact spelling "Friends" is renamed. Card 6 has a list as its type but no name, so it
  // is dropped without an error, while the named card below with such a type throws.
  const DynValue list = R"({"1": {"name": "A", "rarity": 3, "type": "Friends"},
      "2": {"name": "B", "rarity": 0, "type": "Wisdom"}, "3": {"name": "C", "type": "friends"},
      "4": {"name": "", "type": "Speed"}, "5": 7, "6": {"type": ["Speed"]}})"_json;
  EXPECT_EQ(DynValue(support_card_display_rows(list)), R"({
      "1": {"name": "A", "rarity": 3, "type": "Pal"}, "2": {"name": "B", "rarity": "", "type": "Wit"},
      "3": {"name": "C", "rarity": "", "type": "friends"}})"_json);
  EXPECT_THROW(support_card_display_rows(R"({"1": {"name": "A", "type": ["Speed"]}})"_json), Error);
}

}  // namespace
}  // namespace velmor::roster
