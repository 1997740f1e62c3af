/*
 * Keeps the decks of one visit in context.decks, taken from the home reply while that cache is
 * unset and replaced after each write. The game is sent all ten decks at once, so a write rebuilds
 * the other nine from the cache. Once the request has returned, the cache and the home reply both
 * take the result; a request that throws leaves both as they were.
 */
#include "activities/social/cards/deck_list.h"

#include <algorithm>

#include "activities/social/common/social_values.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

constexpr i64 kDeckCount = 10;
constexpr size_t kDeckSlots = 5;

// The decks may sit under "data" or at the top level; home_decks_merge picks its place by the same
// test, so a write lands where a read looks.
const DynValue& data_of(const DynValue& reply) {
  return reply.is_object() && reply["data"].is_object() ? reply["data"] : reply;
}

DynArray deck_objects(const DynValue& decks) {
  DynArray objects;
  for (const DynValue& deck : decks.items()) {
    if (deck.is_object()) objects.push_back(deck);
  }
  return objects;
}

// A deck that is absent reads as an empty object, so callers see a deck without cards rather than
// an error.
DynValue deck_of(const DeckList& decks, i64 deck_id) {
  for (const auto& [id, deck] : decks) {
    if (id == deck_id) return deck.truthy() ? deck : DynValue(DynObject{});
  }
  return DynObject{};
}

DynArray listed(const DynValue& value) { return value.truthy() ? py_list(value) : DynArray{}; }

i64 id_or_zero(const DynValue& value) { return value.truthy() ? value_to_i64(value) : 0; }

// The merge key of a deck in the home reply: its deck id when that is an integer.
std::optional<i64> merge_key(const DynValue& deck) {
  const DynValue& id = deck.is_object() ? deck["deck_id"] : DynValue::null();
  return id.is_int() ? id.as_int() : std::nullopt;
}

void home_decks_merge(DynValue& home, const DynArray& decks) {
  if (!home.is_object()) home = DynObject{};
  DynValue& data = home["data"].is_object() ? home.slot("data") : home;
  DynArray merged = data["support_card_deck_array"].is_array()
                        ? data["support_card_deck_array"].items()
                        : DynArray{};
  for (const DynValue& deck : decks) {
    const auto key = merge_key(deck);
    // Two decks without an integer id have equal keys, so the new one takes the place of the held
    // one.
    auto same =
        std::ranges::find_if(merged, [&](const DynValue& held) { return merge_key(held) == key; });
    if (same != merged.end()) {
      *same = deck;
    } else {
      merged.push_back(deck);
    }
  }
  data.set("support_card_deck_array", std::move(merged));
}

}  // namespace

DeckList deck_list_get(SocialVisitContext& context) {
  if (!context.decks) {
    context.decks = deck_objects(value_get(data_of(context.home), "support_card_deck_array"));
  }
  DeckList decks;
  for (const DynValue& deck : *context.decks) {
    const i64 id = id_or_zero(deck["deck_id"]);
    auto held = std::ranges::find(decks, id, &std::pair<i64, DynValue>::first);
    if (held != decks.end()) {
      held->second = deck;
    } else {
      decks.emplace_back(id, deck);
    }
  }
  return decks;
}

i64 deck_first_empty(SocialVisitContext& context) {
  const DeckList decks = deck_list_get(context);
  for (i64 deck_id = 1; deck_id <= kDeckCount; ++deck_id) {
    bool used = false;
    for (const DynValue& card :
         listed(value_get(deck_of(decks, deck_id), "support_card_id_array"))) {
      if (card.truthy() && value_to_i64(card) != 0) {
        used = true;
        break;
      }
    }
    // A deck the list lacks counts as empty: with cards in 1 and 2 and no entry for 3, the answer
    // is 3.
    if (!used) return deck_id;
  }
  return 0;
}

void deck_write(SocialVisitContext& context, i64 deck_id, const DynArray& cards, i64 auto_flag) {
  const DeckList decks = deck_list_get(context);
  DynArray records;
  // deck_id is expected in 1 to 10, the only ids that get a record.
  for (i64 id = 1; id <= kDeckCount; ++id) {
    DynArray slots;
    i64 flag = auto_flag;
    if (id == deck_id) {
      slots = cards;
    } else {
      const DynValue deck = deck_of(decks, id);
      for (const DynValue& card : listed(value_get(deck, "support_card_id_array"))) {
        slots.push_back(id_or_zero(card));
      }
      // auto_flag belongs to the target deck alone; the others are sent with the flag they already
      // had.
      flag = id_or_zero(value_get(deck, "auto_deck_flag"));
    }
    // The resize only cuts and the loop only fills: 7, 8, 9 becomes 7, 8, 9, 0, 0.
    slots.resize(std::min(slots.size(), kDeckSlots));
    while (slots.size() < kDeckSlots) slots.push_back(0);
    records.push_back(DynObject{
        {"deck_id", id}, {"support_card_id_array", std::move(slots)}, {"auto_deck_flag", flag}});
  }
  const DynValue reply = context.api.deck_update_request(records);
  const DynValue& data =
      reply.is_object() && reply["data"].truthy() ? reply["data"] : DynValue::null();
  const DynValue& answered = value_get(data, "support_card_deck_array");
  DynArray written;
  // Without a deck list in the reply, the ids and cards just sent are taken as the new state.
  if (answered.truthy()) {
    for (const DynValue& deck : py_list(answered)) {
      written.push_back(deck.is_object() ? deck : DynValue(DynObject{}));
    }
  } else {
    for (const DynValue& record : records) {
      written.push_back(DynObject{{"deck_id", record["deck_id"]},
                                  {"support_card_id_array", record["support_card_id_array"]}});
    }
  }
  context.decks = written;
  home_decks_merge(context.home, written);
  context.cards_changed = true;
  social_pause(context);
}

std::vector<std::string> nonempty_texts(const std::vector<std::optional<std::string>>& texts) {
  std::vector<std::string> kept;
  for (const auto& text : texts) {
    if (text && !text->empty()) kept.push_back(*text);
  }
  return kept;
}

}  // namespace velmor::activities
