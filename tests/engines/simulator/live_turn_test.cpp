/*
 * Checks three helpers for a turn read from a live game: whether a JSON reply shows a turn that
 * awaits a command, which choice context an event's story yields, and whether a deck card offers
 * outings. They are called directly on small hand-built inputs, so no simulated turn runs and the
 * tests share no state.
 */
#include "engines/simulator/live_turn.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

TEST(LiveTurn, ReadyWhenTheCommandsWaitForAChoice) {
  const auto ready = R"({"home_info": {}, "chara_info": {"playing_state": 1},
      "unchecked_event_array": [], "venus_data_set": {"command_info_array": []}})"_json;
  EXPECT_TRUE(gm_turn_ready(ready));
  struct Row {
    const char* why;
    DynValue reply;
  };
  // The float row equals 1 in value, so it pins that the state must be a JSON integer and not just
  // compare equal.
  for (const Row& r : {
           Row{"a float state", R"({"home_info": {}, "chara_info": {"playing_state": 1.0},
               "venus_data_set": {"command_info_array": []}})"_json},
           Row{"an event waits", R"({"home_info": {}, "chara_info": {"playing_state": 1},
               "unchecked_event_array": [1], "venus_data_set": {"command_info_array": []}})"_json},
           Row{"no commands", R"({"home_info": {}, "chara_info": {"playing_state": 1}})"_json},
           Row{"no home", R"({"chara_info": {"playing_state": 1},
               "venus_data_set": {"command_info_array": []}})"_json},
       }) {
    EXPECT_FALSE(gm_turn_ready(r.reply)) << r.why;
  }
}

// Option 2 is listed without an outcome, which is how a story shows that the option exists but
// can't be modelled.
EventChoiceStats three_options_second_empty(EventFamily family) {
  EventChoiceStats story{.family = family};
  story.stats.event_id = 501001234;
  story.stats.choices = 3;
  story.stats.options = {{1, {EventOutcome{}}}, {2, {}}, {3, {EventOutcome{}}}};
  return story;
}

TEST(LiveTurn, ALiveEventsDecisionPointComesFromItsStory) {
  struct Row {
    i64 live_count;
    i64 options;
    std::array<bool, 5> available;
  };
  // A live count of 0 falls back to the story's 3 options, and 7 is cut to the 5 slots. A count of
  // 2 also hides option 3, although the story has an outcome for it.
  for (const Row& r :
       {Row{0, 3, {true, false, true, false, false}}, Row{2, 2, {true, false, false, false, false}},
        Row{7, 5, {true, false, true, false, false}}}) {
    const EventChoiceContext point =
        choice_point_from_story(r.live_count, three_options_second_empty(EventFamily::scenario));
    EXPECT_EQ(point.event_id, 501001234);
    EXPECT_EQ(point.option_count, r.options) << r.live_count;
    EXPECT_EQ(point.option_modelled, r.available) << r.live_count;
    EXPECT_EQ(point.option_numbers, (std::array<i64, 5>{1, 2, 3, 4, 5}));
    EXPECT_EQ(point.event_class, 4);
  }
  const std::pair<EventFamily, u8> kinds[] = {
      {EventFamily::trainee, 3},     {EventFamily::trainee_post, 5},
      {EventFamily::recreation, 3},  {EventFamily::link_date, 0},
      {EventFamily::link_chara, 1},  {EventFamily::goddess_chara, 1},
      {EventFamily::friend_date, 0}, {EventFamily::friend_chara, 1}};
  for (const auto& [family, kind] : kinds) {
    EXPECT_EQ(choice_point_from_story(0, three_options_second_empty(family)).event_class, kind);
  }
}

TEST(LiveTurn, PalCardsOfferOutings) {
  // A card id indexes row_of_card, and that row indexes card_types: card 1 leads to row 1 and type
  // 5, card 2 to row 2 and type 2.
  SimCardTable cards;
  cards.row_of_card = {0, 1, 2};
  cards.card_types = {0, 5, 2};
  // With no card table the answer has to come from the card id alone.
  EXPECT_TRUE(deck_card_offers_outings(nullptr, 30137));
  EXPECT_TRUE(deck_card_offers_outings(&cards, 1));
  EXPECT_FALSE(deck_card_offers_outings(&cards, 2));
  EXPECT_FALSE(deck_card_offers_outings(&cards, 0));
  EXPECT_FALSE(deck_card_offers_outings(&cards, 99));  // read at the map's last entry: type 2
}

}  // namespace
}  // namespace velmor::engines
