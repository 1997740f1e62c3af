/*
 * Builds a dashboard entry for a lent veteran from its record and, where needed, from the matching
 * succession record. The veteran becomes the "self" node of a tree, and its forebears are placed
 * around it by their position. Nodes for the veteran and its known forebears are made by the same
 * function, so they have the same shape.
 */
#include "roster/parents/guest_veteran.h"

#include "core/value/value.h"
#include "data/lookup/family_positions.h"
#include "data/lookup/sparks.h"

namespace velmor::roster {
namespace {

// Replies differ in what they call a veteran's forebears.
const DynValue& lineage_list_pick(const DynValue& record) {
  // The first list with content wins, so an empty one under an earlier key does not hide a filled
  // one under a later key.
  for (const std::string_view key :
       {"succession_chara_array", "parent_trained_chara_array", "parent_chara_array",
        "user_trained_chara_succession_array", "succession_history_array"}) {
    if (record[key].truthy()) return record[key];
  }
  return DynValue::null();
}

DynValue tree_node(const data::GameDataLookup& lookup, const DynValue& record,
                   const DynValue& card_id) {
  return DynObject{{"card_id", card_id},
                   {"name", data::card_name_or_unknown(lookup, py_str(card_id))},
                   {"factors", data::spark_listing(data::veteran_factor_ids(record), lookup)},
                   {"wins", data::win_tally(lookup, record["win_saddle_id_array"])}};
}

DynValue family_tree(const data::GameDataLookup& lookup, DynValue self, const DynValue& lineage) {
  DynObject tree{{"self", std::move(self)}};
  // Each ancestor place gets an empty node first, so the tree has all its keys even when the
  // lineage is short or missing. Card id 0 and an empty name mark an unknown forebear.
  for (const data::FamilyPosition& position : data::kAncestorPositions) {
    tree.set(position.key, DynObject{{"card_id", 0},
                                     {"name", ""},
                                     {"factors", DynArray{}},
                                     {"wins", DynObject{{"total", 0}}}});
  }
  for (const DynValue& forebear : py_items(lineage)) {
    // The test is for null, so a "position_id" of 0 is used as it is and does not fall back to
    // "position". A forebear whose position has no key is left out, and the later of two at one
    // position stays.
    const DynValue& position = py_dict_get(forebear, "position_id");
    if (const auto key =
            data::position_key_of(position.is_null() ? forebear["position"] : position)) {
      tree.set(*key, tree_node(lookup, forebear, py_dict_get(forebear, "card_id", 0)));
    }
  }
  return tree;
}

}  // namespace

DynValue family_tree_read(const data::GameDataLookup& lookup, const DynValue& lender,
                          const DynValue& trainee, const DynValue& succession_match) {
  // The id is text in the entry and its "self" node, while ancestor nodes keep the value as it
  // came.
  const std::string card_id = py_str(py_dict_get(trainee, "card_id", ""));
  // The two sources are not mixed: the succession record counts only when the veteran's own record
  // has no forebears at all.
  const DynValue& lineage = py_or(lineage_list_pick(trainee), lineage_list_pick(succession_match));
  return DynObject{
      {"instance_id", trainee["trained_chara_id"]},
      {"card_id", card_id},
      {"name", data::card_name_or_unknown(lookup, card_id)},
      {"rank", py_dict_get(trainee, "rank", 0)},
      {"rank_score", py_dict_get(trainee, "rank_score", 0)},
      {"rank_point", py_or(trainee["succession_rank_point"], py_or(trainee["rank_point"], 0))},
      {"tree", family_tree(lookup, tree_node(lookup, trainee, card_id), lineage)},
      {"is_favorite", false},
      {"has_memo", false},
      {"_is_guest", true},
      {"viewer_id", lender["viewer_id"]},
      {"player_name", py_dict_get(lender, "name", "Unknown")}};
}

}  // namespace velmor::roster
