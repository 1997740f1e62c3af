#include "accounts/home/roster_entry.h"

#include <array>

#include "core/ranges.h"
#include "core/text/numbers.h"
#include "core/time/time_parse.h"
#include "core/value/value.h"
#include "data/lookup/family_positions.h"
#include "data/lookup/sparks.h"

namespace velmor::accounts {
namespace {

constexpr size_t kShortestCardId = 4;
// The members of a filled node of a family tree. The home data keeps a tree for every veteran in
// the box, so its objects are made to the size they end at.
constexpr size_t kTreeNodeMembers = 6;

// The members of the veteran list's record that a roster entry reads (see trained_chara_roster).
constexpr std::array kSavedMembers = {
    "lock_flag", "is_lock", "is_locked", "memo", "trained_chara_memo", "speed",
    "stamina",   "power",   "guts",      "wiz",  "register_time"};

// A record without a proper card id may still hold one under another name.
std::optional<std::string> card_id_text(const DynValue& veteran) {
  if (std::string text = py_str(veteran["card_id"]); py_str_isdigit(text)) return text;
  for (const auto& member : veteran.members()) {
    std::string text = py_str(member.value);
    if (py_str_isdigit(text) && char_count(text) >= kShortestCardId) return text;
  }
  return std::nullopt;
}

// A key that the saved copy has hides the veteran's own, even when it holds null.
DynValue value_by_aliases(const DynValue& saved, const DynValue& veteran,
                          std::initializer_list<std::string_view> aliases) {
  for (const auto alias : aliases) {
    DynValue value = py_dict_get(saved, alias, veteran[alias]);
    if (!value.is_null()) return value;
  }
  return nullptr;
}

bool flag_text_true(const DynValue& flag) {
  return is_one_of(to_lower(py_str(flag)), "true", "yes", "1");
}

bool is_memo(const DynValue& memo) {
  return !is_one_of(to_lower(py_strip(py_str(memo))), "", "none", "null");
}

DynValue blank_tree_node(const data::GameDataLookup& lookup) {
  return DynObject{
      {"card_id", 0}, {"name", ""}, {"factors", DynArray{}}, {"wins", win_tally(lookup, nullptr)}};
}

void tree_node_fill(DynValue& node, const DynValue& card_id, const DynValue& record,
                    const data::GameDataLookup& lookup) {
  node.ensure_object().reserve(kTreeNodeMembers);
  node.set("card_id", card_id);
  node.set("name", card_name_or_unknown(lookup, py_str(card_id)));
  node.set("factors", spark_listing(data::veteran_factor_ids(record), lookup));
  node.set("wins", win_tally(lookup, record["win_saddle_id_array"]));
  node.set("saddles", saddle_ids_of(record));
  node.set("rank", py_dict_get(record, "rank", 0));
}

DynValue family_tree(const DynValue& veteran, std::string_view card_id,
                     const data::GameDataLookup& lookup) {
  DynValue tree;
  tree.ensure_object().reserve(1 + data::kAncestorPositions.size());
  tree_node_fill(tree.slot("self"), card_id, veteran, lookup);
  for (const auto& position : data::kAncestorPositions)
    tree.set(position.key, blank_tree_node(lookup));
  tree.slot("gp4").set("rank", 0);

  for (const DynValue& ancestor : py_items(veteran["succession_chara_array"])) {
    if (const auto key = data::position_key_of(py_dict_get(ancestor, "position_id"))) {
      tree_node_fill(tree.slot(*key), py_dict_get(ancestor, "card_id", 0), ancestor, lookup);
    }
  }
  return tree;
}

DynObject stats_of(const DynValue& saved, const DynValue& veteran) {
  constexpr std::array kStatKeys = {"speed", "stamina", "power", "guts", "wiz"};
  DynObject stats;
  stats.reserve(kStatKeys.size());
  for (const auto key : kStatKeys) {
    stats.set(key, py_int_or_zero(py_or(saved[key], veteran[key])));
  }
  return stats;
}

DynArray succession_parent_ids_of(const DynValue& veteran) {
  std::set<i64> ids;
  for (const auto key : {"succession_trained_chara_id_1", "succession_trained_chara_id_2"}) {
    if (const auto id = try_int(veteran[key]); id > 0) ids.insert(*id);
  }
  return {ids.begin(), ids.end()};
}

}  // namespace

void SavedVeterans::keep(std::string_view id, const DynValue& veteran) {
  DynObject kept;
  for (const std::string_view member : kSavedMembers) {
    if (const DynValue* value = veteran.find(member)) kept.set(member, *value);
  }
  by_id.set(id, std::move(kept));
}

std::set<i64> trained_chara_favourites(const DynValue& data) {
  std::set<i64> ids;
  for (const DynValue& mark : py_items(py_dict_get(data, "trained_chara_favorite_array"))) {
    if (try_int(mark["icon_type"]) == 0) continue;
    if (const auto id = try_int(mark.is_object() ? mark["trained_chara_id"] : mark))
      ids.insert(*id);
  }
  return ids;
}

std::optional<RosterEntry> trained_chara_roster(const DynValue& veteran, const SavedVeterans& saved,
                                                const data::GameDataLookup& lookup) {
  const auto card_id = card_id_text(veteran);
  if (!card_id) return std::nullopt;

  const DynValue& instance_id = veteran["trained_chara_id"];
  const DynValue* found = saved.by_id.find(py_str(instance_id));
  const DynValue none = DynObject{};
  const DynValue& copy = found ? *found : none;
  const bool is_locked =
      flag_text_true(value_by_aliases(copy, veteran, {"lock_flag", "is_lock", "is_locked"}));
  const i64 id = py_int_or_zero(instance_id);
  return DynObject{
      {"instance_id", instance_id},
      {"card_id", *card_id},
      {"name", card_name_or_unknown(lookup, *card_id)},
      {"rank", py_dict_get(veteran, "rank", 0)},
      {"rank_score", py_dict_get(veteran, "rank_score", 0)},
      {"rank_point", py_or(veteran["succession_rank_point"], py_or(veteran["rank_point"], 0))},
      {"tree", family_tree(veteran, *card_id, lookup)},
      {"is_favorite", is_locked},
      {"has_memo", is_memo(value_by_aliases(copy, veteran, {"memo", "trained_chara_memo"}))},
      {"is_locked", is_locked},
      {"is_saved", id != 0 && saved.favourite_ids.contains(id)},
      {"stats", stats_of(copy, veteran)},
      {"create_date", time_value_seconds(py_or(copy["register_time"], veteran["register_time"]))},
      {"on_team", false},
      {"succession_parent_ids", succession_parent_ids_of(veteran)}};
}

std::vector<i64> saddle_ids_of(const DynValue& veteran) {
  std::vector<i64> ids;
  for (const DynValue& saddle : veteran["win_saddle_id_array"].items()) {
    const auto id = saddle.is_string() ? parse_plain_int(saddle.text()) : saddle.as_int();
    if (id > 0) ids.push_back(*id);
  }
  return ids;
}

}  // namespace velmor::accounts
