/*
 * Turns a reply about borrowable cards into lender entries and guest parents. Each summary with a
 * viewer and a card is joined to its row in the card list by that pair of ids, and a followed
 * player who shows a veteran also yields a guest parent. Summaries and card rows come from the
 * nested block when it has content, else from the top level, while succession records are looked
 * up at the top level. A lender and its viewer id are pushed in the same step, so those two lists
 * share their indexes; the guest list does not.
 */
#include "roster/parents/friend_support_data.h"

#include "core/ranges.h"
#include "core/value/lookups.h"
#include "core/value/value.h"
#include "roster/parents/guest_veteran.h"

namespace velmor::roster {
namespace {

// Whose card it is, and which.
using LentCardKey = std::pair<DynValue, DynValue>;

LentCardKey lent_card_key(const DynValue& row) {
  py_require_hashable(py_dict_get(row, "viewer_id"));
  py_require_hashable(row["support_card_id"]);
  return {row["viewer_id"], row["support_card_id"]};
}

// The last row with the key; null without one.
const DynValue& lent_card(const PyItems& cards, const LentCardKey& key) {
  // A pointer, because the match is replaced as the scan goes on. The result refers to a row of
  // `cards`, so the rows must outlive its use.
  const DynValue* found = &DynValue::null();
  for (const DynValue& card : cards) {
    if (lent_card_key(card) == key) found = &card;
  }
  return *found;
}

DynValue lender_entry_build(const data::GameDataLookup& lookup, const DynValue& summary,
                            const DynValue& listed_card) {
  const std::string card_id = py_str(summary["support_card_id"]);
  const DynValue info = lookup.support_card_info(card_id).value_or(DynObject{});
  const DynValue& shown_card = summary["user_support_card"];
  const DynValue card = py_or(listed_card, py_or(shown_card, DynObject{}));
  // The listed row comes first and the card in the summary fills its gaps. A listed row with "exp"
  // 120 but no "limit_break_count", beside a shown card with 3, gives 120 and 3.
  const auto card_value = [&](std::string_view key) {
    return py_dict_get(card, key, shown_card.get(key));
  };
  return DynObject{
      {"viewer_id", summary["viewer_id"]},
      {"name", py_dict_get(summary, "name", "")},
      {"support_card_id", summary["support_card_id"]},
      {"support_name", py_dict_get(info, "name", data::placeholder_name_text(card_id))},
      {"rarity", py_dict_get(info, "rarity", "?")},
      {"type", data::card_type_label(py_dict_get(info, "type", "Unknown"))},
      {"exp", card_value("exp")},
      {"limit_break_count", card_value("limit_break_count")},
      {"favorite_flag", py_dict_get(card, "favorite_flag", 0)},
      {"friend_state", py_dict_get(summary, "friend_state", 0)}};
}

// Only a player whom the account follows lends a parent.
bool lends_parent(const DynValue& summary) {
  constexpr i64 kFollowed = 1;
  constexpr i64 kFollowedBack = 3;
  return is_one_of(py_int_or_zero(summary["friend_state"]), kFollowed, kFollowedBack) &&
         summary["user_trained_chara"].truthy();
}

// The full record of the lender's veteran in the reply's succession data; null without one.
const DynValue& succession_source_find(const DynValue& data, const DynValue& summary) {
  // Ids are compared as text, so the number 12 matches "12". The truth test keeps two absent ids
  // from counting as a match.
  const auto same = [](const DynValue& a, const DynValue& b) {
    return a.truthy() && py_str(a) == py_str(b);
  };
  const DynValue& lender = summary["viewer_id"];
  // The first source is searched to its end before the event one, so its record wins if both hold
  // the veteran. The veteran's id is not enough: the lender must also be the record's viewer or
  // owner.
  for (const std::string_view source :
       {"succession_trained_chara_data", "event_succession_trained_chara_data"}) {
    for (const DynValue& record : data[source]["succession_trained_chara_array"].items()) {
      if (same(summary["user_trained_chara"]["trained_chara_id"], record["trained_chara_id"]) &&
          (same(record["viewer_id"], lender) || same(record["owner_viewer_id"], lender))) {
        return record;
      }
    }
  }
  return DynValue::null();
}

}  // namespace

FriendSupportData friend_support_data(const data::GameDataLookup& lookup, const DynValue& data) {
  const DynValue& block = py_dict_get(data, "friend_support_card_data");
  const DynValue& source = py_or(block, data);
  const PyItems cards(py_dict_get(source, "support_card_data_array"));

  FriendSupportData result{.mode = block.truthy() ? "initial" : "refresh"};
  std::vector<LentCardKey> seen;
  for (const DynValue& summary : py_items(source["summary_user_info_array"])) {
    if (!py_dict_get(summary, "viewer_id").truthy() || !summary["support_card_id"].truthy()) {
      continue;
    }
    // The first summary for a pair of ids wins, while a player with two different cards gives two
    // entries. The key just pushed is `seen.back()`, which the card lookup below relies on.
    if (!push_unique(seen, lent_card_key(summary))) continue;
    result.viewer_ids.push_back(summary["viewer_id"]);
    result.lenders.push_back(lender_entry_build(lookup, summary, lent_card(cards, seen.back())));
    if (lends_parent(summary)) {
      result.guest_veterans.push_back(family_tree_read(
          lookup, summary, summary["user_trained_chara"], succession_source_find(data, summary)));
    }
  }
  return result;
}

DynArray lender_list(const data::GameDataLookup& lookup, const DynValue& data) {
  // Reading is all or nothing: if one summary fails, the lenders already built go with it.
  return attempt([&] { return friend_support_data(lookup, data).lenders; }).value_or(DynArray{});
}

}  // namespace velmor::roster
