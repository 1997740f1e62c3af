#include "accounts/snapshots/career_view.h"

#include <algorithm>

#include "accounts/home/card_lists.h"
#include "core/ranges.h"
#include "core/value/lookups.h"
#include "core/value/value.h"

namespace velmor::accounts {
namespace {

constexpr i64 kOwnSlots = 5;
constexpr i64 kBorrowedSlot = 6;

DynValue own_card_entry(const DynValue& card, const data::GameDataLookup& lookup) {
  const auto [name, rarity, type] = support_card_labels(py_str(card["support_card_id"]), lookup);
  return DynObject{
      {"id", py_str(card["support_card_id"])}, {"name", name}, {"rarity", rarity}, {"type", type}};
}

DynValue borrowed_card_entry(const DynValue& card, const data::GameDataLookup& lookup) {
  const auto [name, rarity, type] = support_card_labels(py_str(card["support_card_id"]), lookup);
  return DynObject{{"viewer_id", card["owner_viewer_id"]},
                   {"support_card_id", card["support_card_id"]},
                   {"support_name", name},
                   {"rarity", rarity},
                   {"type", type},
                   {"limit_break_count", card["limit_break_count"]}};
}

bool is_own_slot(const DynValue& position) {
  if (!position.is_number() && !position.is_bool()) {
    throw type_error(fmt::format("'<=' not supported between instances of 'int' and '{}'",
                                 position.type_name()));
  }
  const double slot = py_float(position);
  return slot >= 1 && slot <= kOwnSlots;
}

bool holds_all(const DynArray& cards, const DynArray& wanted) {
  return std::ranges::all_of(wanted, [&](const DynValue& id) { return contains(cards, id); });
}

}  // namespace

DynValue support_deck_match(const DynValue& home, const DynArray& own_card_ids) {
  if (own_card_ids.empty()) return {};
  std::ranges::for_each(own_card_ids, py_require_hashable);
  for (const DynValue& deck : py_items(py_dict_get(home, "support_card_deck_array"))) {
    const PyItems cards(py_dict_get(deck, "support_card_id_array"));
    std::ranges::for_each(cards, py_require_hashable);
    if (holds_all(cards.all(), own_card_ids) && holds_all(own_card_ids, cards.all())) {
      return deck["deck_id"];
    }
  }
  return {};
}

DynValue career_view_build(const DynValue& trainee, bool is_idle, const DynValue& home,
                           const data::GameDataLookup& lookup) {
  const std::string card_id = py_str(py_dict_get(trainee, "card_id", ""));
  DynArray own_ids;
  DynArray own_cards;
  DynValue borrowed;
  for (const DynValue& card : py_items(trainee["support_card_array"])) {
    const DynValue& position = py_dict_get(card, "position");
    if (position == kBorrowedSlot) {
      borrowed = borrowed_card_entry(card, lookup);
    } else if (is_own_slot(position)) {
      own_cards.push_back(own_card_entry(card, lookup));
      own_ids.push_back(card["support_card_id"]);
    }
  }
  const auto counter = [&](std::string_view key) { return py_dict_get(trainee, key, 0); };
  return DynObject{{"active", true},
                   {"is_idle", is_idle},
                   {"card_id", card_id},
                   {"name", data::card_name_or_unknown(lookup, card_id)},
                   {"turn", counter("turn")},
                   {"scenario_id", counter("scenario_id")},
                   {"fans", counter("fans")},
                   {"vital", counter("vital")},
                   {"max_vital", counter("max_vital")},
                   {"deck_id", support_deck_match(home, own_ids)},
                   {"support_card_ids", own_ids},
                   {"support_cards", std::move(own_cards)},
                   {"friend_viewer_id", borrowed["viewer_id"]},
                   {"friend_card_id", borrowed["support_card_id"]},
                   {"friend", borrowed},
                   {"parent_id_1", trainee["succession_trained_chara_id_1"]},
                   {"parent_id_2", trainee["succession_trained_chara_id_2"]}};
}

}  // namespace velmor::accounts
