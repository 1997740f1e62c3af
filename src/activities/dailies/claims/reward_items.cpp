/*
 * Turns the reward summary of a game reply into a flat list of uniform records with name, amount
 * and kind. Each part of the summary is read in a fixed order: items, support cards, trainee
 * cards, characters, pieces, then the two plain counters. Parts that are missing or empty add
 * nothing, while entries that cannot be read throw, which the claiming steps turn into a failed
 * step.
 */
#include "activities/dailies/claims/reward_items.h"

#include "core/error.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

// Items that every account has, named when master.mdb is not at hand.
constexpr i64 kGoldManesId = 59;
constexpr i64 kFriendPointsId = 60;

DynArray list_at(const DynValue& summary, std::string_view key) {
  const DynValue& value = summary[key];
  if (!value.truthy()) return {};
  return py_list(value);
}

// The given names come first, then the two built-in ones, then a numbered label: id 77 without a
// name becomes "Item 77". An id that is not a whole number is shown as its own text.
std::string item_name(const DynValue& id_value, const std::map<i64, std::string>& names) {
  const std::optional<i64> id = try_int(id_value);
  if (!id) return py_str(id_value);
  const auto found = names.find(*id);
  if (found != names.end() && !found->second.empty()) return found->second;
  if (*id == kGoldManesId) return "Manes (Gold)";
  if (*id == kFriendPointsId) return "Friend Points";
  return "Item " + std::to_string(*id);
}

const DynValue& entry_get(const DynValue& entry, std::string_view key) {
  return py_dict_get(entry, key);
}

}  // namespace

DynValue reward_item_make(std::string name, i64 amount, std::string kind) {
  return DynObject{{"name", std::move(name)}, {"amount", amount}, {"kind", std::move(kind)}};
}

DynArray reward_items_describe(const DynValue& summary, const std::map<i64, std::string>& names) {
  DynArray items;
  if (!summary.is_object()) return items;
  for (const DynValue& entry : list_at(summary, "add_item_list")) {
    const DynValue& id = entry_get(entry, "item_id");
    items.push_back(
        reward_item_make(item_name(id, names), py_int_or_zero(entry["number"]), "item"));
  }
  // Both card lists share one shape and differ only in these keys and labels, so one loop serves
  // them.
  struct CardList {
    std::string_view list, id, prefix, kind;
  };
  for (const CardList& cards :
       {CardList{"add_support_card_list", "support_card_id", "Support Card", "support_card"},
        CardList{"add_card_list", "card_id", "Trainee Card", "card"}}) {
    for (const DynValue& entry : list_at(summary, cards.list)) {
      // An entry may be an object holding the id or the bare id itself. Either way it counts as
      // one card.
      const DynValue& id = entry.is_object() ? entry[cards.id] : entry;
      items.push_back(reward_item_make(std::string(cards.prefix) + " " + py_str(id), 1,
                                       std::string(cards.kind)));
    }
  }
  for (const DynValue& entry : list_at(summary, "add_chara_list")) {
    items.push_back(reward_item_make("Character " + py_str(entry), 1, "chara"));
  }
  for (const DynValue& entry : list_at(summary, "add_piece_list")) {
    i64 amount = 1;
    // Points into the summary rather than copying: at the entry itself when it is a bare id,
    // otherwise at its "item_id". The amount stays 1 unless the object gives a non-zero number.
    const DynValue* id = &entry;
    if (entry.is_object()) {
      if (entry["number"].truthy()) amount = py_int(entry["number"]);
      id = &entry["item_id"];
    }
    items.push_back(reward_item_make("Piece " + py_str(*id), amount, "piece"));
  }
  for (const auto& [key, name, kind] : {std::tuple{"add_fcoin", "Friend Points", "fcoin"},
                                        std::tuple{"add_total_fan", "Fans", "fan"}}) {
    const i64 count = py_int_or_zero(summary[key]);
    // A counter that is missing or 0 would only add an empty line to the list, so it is skipped.
    if (count != 0) items.push_back(reward_item_make(name, count, kind));
  }
  return items;
}

}  // namespace velmor::activities
