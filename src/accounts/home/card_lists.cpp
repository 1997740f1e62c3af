/*
 * Turns the card and deck arrays of an account load into display rows, with names and labels from
 * the game data. Support cards come before decks, because a deck names its cards by id alone: the
 * limit breaks are collected from the finished support rows and looked up again for each deck
 * card. Ids are made text first, so that they match as keys in these lookups.
 */
#include "accounts/home/card_lists.h"

#include "core/log/log.h"
#include "core/value/value.h"
#include "data/snapshot/game_data_snapshot.h"

namespace velmor::accounts {
namespace {

constexpr Logger kLog("dashboard");
constexpr std::string_view kLimitBreakKeys[] = {"limit_break_count", "limit_break",
                                                "min_limit_break"};

// Tries the list's own key, then "id"; a card with neither still gets a row, with an empty id.
std::string id_text(const DynValue& row, std::string_view key) {
  return py_str(py_dict_get(row, key, py_dict_get(row, "id", "")));
}

DynArray trainee_list(const DynValue& cards, const data::GameDataLookup& lookup) {
  DynArray trainees;
  for (const DynValue& card : py_items(cards)) {
    const std::string id = id_text(card, "card_id");
    trainees.emplace_back(DynObject{{"id", id},
                                    {"name", card_name_or_unknown(lookup, id)},
                                    {"aptitudes", lookup.snapshot().card_aptitudes[id]},
                                    {"talent_level", py_int_or_zero(card["talent_level"])}});
  }
  return trainees;
}

DynArray support_list(const DynValue& cards, const data::GameDataLookup& lookup) {
  DynArray supports;
  for (const DynValue& card : py_items(cards)) {
    const std::string id = id_text(card, "support_card_id");
    const SupportCardLabels labels = support_card_labels(id, lookup, "Unknown");
    supports.emplace_back(DynObject{{"id", id},
                                    {"name", labels.name},
                                    {"type", labels.type},
                                    {"rarity", labels.rarity},
                                    {"limit_break_count", support_limit_break(card)},
                                    {"exp", card["exp"]}});
  }
  return supports;
}

// Reads the counts back from the rows, where support_limit_break has already settled them. Only
// null is left out, so a card with a count of 0 keeps its entry.
DynObject limit_break_table(const DynArray& supports) {
  DynObject table;
  for (const DynValue& card : supports) {
    const DynValue& count = card["limit_break_count"];
    if (!count.is_null()) table.set(card["id"].text(), count);
  }
  // An account that owns no support cards is no reason for the notice; it takes rows of which not
  // one gave a count.
  if (table.empty() && !supports.empty()) {
    kLog.info(
        "[-] No limit break resolved for any of {} owned support cards - the row spells it none of "
        "{}. Deck tiles will show no LB badge until this is mapped.",
        supports.size(), join(kLimitBreakKeys, ", "));
  }
  return table;
}

// Labels come from the game data, counts from the account's own cards. A card that the game data
// lacks has "?" as its type here, whereas support_list passes "Unknown".
DynValue deck_entry(const DynValue& deck, const DynObject& limit_breaks,
                    const data::GameDataLookup& lookup) {
  DynArray cards;
  for (const DynValue& card_id : py_items(py_dict_get(deck, "support_card_id_array"))) {
    const std::string id = py_str(card_id);
    const SupportCardLabels labels = support_card_labels(id, lookup);
    cards.emplace_back(DynObject{{"id", id},
                                 {"name", labels.name},
                                 {"rarity", labels.rarity},
                                 {"type", labels.type},
                                 {"limit_break_count", limit_breaks[id]}});
  }
  // A deck without a name is called by its number, so a "deck_id" of 3 gives "Deck 3".
  return DynObject{{"id", deck["deck_id"]},
                   {"name", py_dict_get(deck, "name", fmt::format("Deck {}", deck["deck_id"]))},
                   {"cards", std::move(cards)}};
}

}  // namespace

CardLists card_support_deck_lists(const DynValue& data, const data::GameDataLookup& lookup) {
  CardLists lists{.trainees = trainee_list(data["card_list"], lookup),
                  .supports = support_list(data["support_card_list"], lookup),
                  .decks = {}};
  // Needs the support rows complete, and must come before the first deck entry.
  const DynObject limit_breaks = limit_break_table(lists.supports);
  for (const DynValue& deck : py_items(data["support_card_deck_array"])) {
    lists.decks.push_back(deck_entry(deck, limit_breaks, lookup));
  }
  return lists;
}

SupportCardLabels support_card_labels(std::string_view id, const data::GameDataLookup& lookup,
                                      std::string_view unknown_type) {
  const DynValue card = lookup.support_card_info(id);
  if (!card.truthy()) return {data::placeholder_name_text(id), "?", unknown_type};
  return {py_getitem(card, "name"), py_getitem(card, "rarity"),
          data::card_type_label(py_getitem(card, "type"))};
}

std::optional<i64> support_limit_break(const DynValue& card) {
  // The nested "support_card" is searched under all three keys before the card itself, so a
  // "min_limit_break" in there beats a "limit_break_count" outside. The test is for a number being
  // found, not for its value, so 0 ends the search too.
  for (const DynValue* row : {&card["support_card"], &card}) {
    for (const auto key : kLimitBreakKeys) {
      if (const auto count = try_int((*row)[key])) return count;
    }
  }
  return std::nullopt;
}

}  // namespace velmor::accounts
