/*
 * Reads a live game reply and the world model's story data for the look-ahead. The checks go from
 * the outer object inwards and give false at the first part that does not fit, so a partial reply
 * counts as not ready.
 */
#include "engines/simulator/live_turn.h"

#include <algorithm>

namespace velmor::engines {
namespace {

// The kind byte of a decision point by the story's family, in family order.
constexpr std::array<u8, 9> kFamilyKinds{3, 5, 3, 4, 0, 1, 1, 0, 1};

}  // namespace

bool gm_turn_ready(const DynValue& reply) {
  if (!reply.is_object() || !reply.contains("home_info")) return false;
  const DynValue& chara = reply["chara_info"];
  if (!chara.is_object() || !chara["playing_state"].is_int() ||
      chara["playing_state"].as_int() != 1) {
    return false;
  }
  const DynValue& events = reply["unchecked_event_array"];
  // A missing or non-array event list counts as no event waiting.
  if (events.is_array() && events.size() > 0) return false;
  return reply["venus_data_set"]["command_info_array"].is_array();
}

EventChoiceContext choice_point_from_story(i64 live_count, EventChoiceStats story) {
  // A live count of 0 takes the story's own count, and a negative result becomes 0, which leaves
  // the loop below with no options to mark.
  const i64 count = std::max<i64>(live_count != 0 ? live_count : story.stats.choices, 0);
  EventChoiceContext point;
  point.event_id = story.stats.event_id;
  point.option_count = std::min<i64>(count, kMaxEventOptions);
  // at() throws for a family beyond the nine listed, so a new family needs an entry in the table.
  point.event_class = kFamilyKinds.at(static_cast<std::size_t>(story.family));
  for (i64 number = 1; number <= point.option_count; ++number) {
    const EventOption* option = story.stats.option(number);
    point.option_modelled[static_cast<std::size_t>(number - 1)] =
        option != nullptr && !option->outcomes.empty();
  }
  return point;
}

bool deck_card_offers_outings(const SimCardTable* cards, i64 card_id) {
  // These three ids are accepted before the null check, so they count even without a card table.
  if (card_id == 30137 || card_id == 30081 || card_id == 30067) return true;
  if (card_id <= 0 || cards == nullptr) return false;
  return sim_card_row(*cards, card_id) != 0 && sim_card_type(cards, card_id) == kPalCardType;
}

bool deck_card_offers_outings(const SimState& state, std::size_t position) {
  // A position outside the deck becomes card 0, which the other overload refuses.
  const i64 card = position < kDeckSlots ? state.snapshot.support_card_ids[position] : 0;
  return deck_card_offers_outings(state.support_tables.get(), card);
}

}  // namespace velmor::engines
