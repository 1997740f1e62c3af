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

TEST(LiveTurn, PalCardsOfferOutings) {
  SimCardTable cards;
  cards.row_of_card = {0, 1, 2};
  cards.card_types = {0, 5, 2};
  EXPECT_TRUE(deck_card_offers_outings(nullptr, 30137));
  EXPECT_TRUE(deck_card_offers_outings(&cards, 1));
  EXPECT_FALSE(deck_card_offers_outings(&cards, 2));
  EXPECT_FALSE(deck_card_offers_outings(&cards, 0));
  EXPECT_FALSE(deck_card_offers_outings(&cards, 99));  // read at the map's last entry: type 2
}

}  // namespace
}  // namespace velmor::engines
