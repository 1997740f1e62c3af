/*
 * Rebuilds the account's support decks from a load reply into the fixed list that the party
 * request takes. Decks are first collected by id, then ids 1 to 10 are written out in order, each
 * brought to five cards, so gaps in the reply become empty decks. Conversion errors inside a deck
 * are returned as text instead of thrown.
 */
#include "activities/independent_training/sessions/deck_array.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/value/value.h"

namespace velmor::activities {

namespace {

constexpr i64 kDeckCount = 10;
constexpr size_t kCardsPerDeck = 5;

DynValue listed(const DynValue& holder, std::string_view key) {
  const DynValue& member = py_dict_get(holder, key);
  return member.truthy() ? DynValue(py_list(member)) : DynValue(DynArray{});
}

// Null cards are dropped before the list is padded with 0 or cut to five: 11, null, 12 becomes 11,
// 12, 0, 0, 0. A card id that doesn't convert throws and ends the whole selection.
DynValue deck_of(i64 id, const DynValue& source) {
  DynArray cards;
  const DynValue listed_cards = listed(source, "support_card_id_array");
  for (const DynValue& card : listed_cards.items()) {
    if (card.is_null()) continue;
    cards.push_back(py_int(card));
  }
  cards.resize(kCardsPerDeck, DynValue(0));
  const i64 flag = source.contains("auto_deck_flag") ? py_int_or_zero(source["auto_deck_flag"]) : 0;
  return DynObject{
      {"deck_id", id}, {"support_card_id_array", std::move(cards)}, {"auto_deck_flag", flag}};
}

}  // namespace

ItDeckChoice it_deck_select(const DynValue& load_reply) {
  try {
    DynValue decks = DynArray{};
    if (load_reply.truthy()) {
      const DynValue& data = py_dict_get(load_reply, "data");
      if (data.truthy()) decks = listed(data, "support_card_deck_array");
    }
    std::vector<std::pair<i64, DynValue>> collected;
    for (const DynValue& deck : decks.items()) {
      i64 id = 0;
      try {
        id = py_int_or_zero(py_dict_get(deck, "deck_id"));
      } catch (const Error&) {
        // A deck whose id can't be read is passed over; the others still count.
        continue;
      }
      // When an id appears twice, the later deck replaces the earlier one.
      auto same = std::ranges::find(collected, id, &std::pair<i64, DynValue>::first);
      if (same != collected.end()) {
        same->second = deck;
      } else {
        collected.emplace_back(id, deck);
      }
    }
    // Stops here so that a reply without decks doesn't produce ten empty ones.
    if (collected.empty()) return ItNoDeckChange{};

    DynArray party;
    for (i64 id = 1; id <= kDeckCount; ++id) {
      auto found = std::ranges::find(collected, id, &std::pair<i64, DynValue>::first);
      const DynValue source = found != collected.end() && found->second.truthy()
                                  ? found->second
                                  : DynValue(DynObject{});
      party.push_back(deck_of(id, source));
    }
    return DynValue(std::move(party));
  } catch (const Error& error) {
    return std::string(error.what());
  }
}

}  // namespace velmor::activities
