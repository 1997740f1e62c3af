/*
 * Tests how a support card's type word, its effect values at a level and its unique effect are
 * read from raw rows.
 */
#include "roster/decks/support_card_effects.h"

#include "support/support.h"

namespace velmor::roster {
namespace {

TEST(SupportCardEffects, ACardThatTrainsNoStatIsAFriend) {
  EXPECT_EQ(support_card_type_word(R"({"support_card_type": 1, "command_id": 105.0})"_json),
            "stamina");
  // Type 3 decides before the command does: 101 alone would not make the card a friend.
  EXPECT_EQ(support_card_type_word(R"({"support_card_type": 3, "command_id": 101})"_json),
            "friend");
  EXPECT_EQ(support_card_type_word(R"({"command_id": 107})"_json), "friend");
}

TEST(SupportCardEffects, AnEffectHasTheValueOfTheLastStepReached) {
  const DynValue card = R"({"support_card_type": 2, "effect_rows": [
      {"type": 8, "init": 5, "limit_lv5": -1, "limit_lv10": 8, "limit_lv15": -1, "limit_lv20": 10},
      {"type": 8, "init": 99}, {"type": 2, "init": -1}]})"_json;
  // A step of -1 leaves the earlier value standing, so level 4 keeps the initial 5 and level 15
  // keeps the 8 of level 10. The second row of type 8 does not replace the first, and an initial
  // -1 counts as 0.
  for (const auto& [level, value] : {std::pair(4, 5.0), {15, 8.0}, {20, 10.0}}) {
    EXPECT_THAT(weighted_effect_values(card, level), testing::ElementsAre(value, 0, 0, 0, 0, 0));
  }
}

TEST(SupportCardEffects, UnreadableUniqueEffectsArePassedOver) {
  EXPECT_EQ(unique_effect_value(R"({"unique_effect_rows": [{"idle_mode_sub_rate": 10},
      {"idle_mode_sub_rate": "x"}, {"idle_mode_sub_rate": 15}]})"_json),
            15);
}

}  // namespace
}  // namespace velmor::roster
