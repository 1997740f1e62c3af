#include "roster/looping/loop_keep.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "core/value/lenient.h"
#include "core/value/value.h"
#include "roster/loop_planner/loop_positions.h"
#include "roster/looping/succession_settings.h"
#include "roster/succession/keep_scores.h"

namespace velmor::roster {
namespace {

// int(value or 0), with 0 in place of an error.
i64 id_of(const DynValue& value) { return quiet_int(value); }

// A veteran by her character and her parents' characters (0 for one not known).
struct LineageNode {
  i64 id = 0;
  i64 chara = 0;
  i64 parent_1 = 0;
  i64 parent_2 = 0;
};

i64 parent_chara(const DynValue& parent) {
  const i64 card = id_of(parent["card_id"]);
  return card > 0 ? card / 100 : 0;
}

// The own veterans with an id and a card, the first of each id.
std::vector<LineageNode> lineage_nodes(const DynArray& veterans) {
  std::vector<LineageNode> nodes;
  for (const auto& veteran : veterans) {
    if (!veteran.is_object() || veteran["_is_guest"].truthy()) continue;
    const i64 id = id_of(veteran["instance_id"]);
    const i64 card = id_of(veteran["card_id"]);
    if (id <= 0 || card <= 0) continue;
    if (std::any_of(nodes.begin(), nodes.end(), [&](const auto& node) { return node.id == id; })) {
      continue;
    }
    const DynValue& tree = veteran["tree"];
    nodes.push_back({id, card / 100, parent_chara(tree["p1"]), parent_chara(tree["p2"])});
  }
  return nodes;
}

using LineageKey = std::tuple<i64, i64, i64>;

LineageKey lineage_key(const LineageNode& node) {
  return {node.chara, std::min(node.parent_1, node.parent_2),
          std::max(node.parent_1, node.parent_2)};
}

bool contains(const std::vector<i64>& ids, i64 id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

std::vector<i64> ascending(const std::set<i64>& ids) { return {ids.begin(), ids.end()}; }

}  // namespace

std::set<i64> loop_keep_set(const LoopCast& cast, const DynArray& veterans) {
  const KeepScores scores = keep_score_map(veterans);
  // The best veteran of each lineage stays: by score, and of two equal the newer.
  std::map<LineageKey, std::pair<i64, i64>> best;
  for (const auto& node : lineage_nodes(veterans)) {
    const auto& members = cast.settings.members;
    if (!members.empty() && !contains(members, node.chara)) continue;
    const auto score = scores.find(node.id);
    const std::pair entry{score == scores.end() ? 0 : score->second, node.id};
    auto [held, added] = best.emplace(lineage_key(node), entry);
    if (!added && entry >= held->second) held->second = entry;
  }
  std::set<i64> kept;
  for (const auto& [key, entry] : best) kept.insert(entry.second);

  RecordLists lists = cast.state.record;
  lists.resize(std::max(lists.size(), static_cast<size_t>(cast.settings.size)));
  for (const i64 id : loop_kept_veterans(lists, static_cast<u64>(cast.state.next_step),
                                         static_cast<u64>(cast.settings.keep_generations))) {
    kept.insert(id);
  }
  return kept;
}

std::vector<i64> loop_keep_ids(const DynValue* looping, const DynArray& veterans,
                               const std::set<i64>& named, bool relations_loaded) {
  if (!looping || looping->is_null()) return {};
  const auto settings = succession_settings_parse(*looping);
  if (settings.mode != LoopingMode::Cast) return {};
  const auto cast = cast_settings_parse(settings.cast);

  std::set<i64> members(cast.settings.members.begin(), cast.settings.members.end());
  for (const auto& member : settings.cast["members"].items()) {
    if (const i64 id = id_of(member); id > 0) members.insert(id);
  }
  std::set<i64> recorded;
  for (const auto& slot : cast.state.record) {
    for (const i64 id : slot) {
      if (id > 0) recorded.insert(id);
    }
  }
  std::vector<i64> pending_parents;
  if (const auto& pending = cast.state.pending) {
    for (const i64 id : {pending->parents.first, pending->parents.second}) {
      if (id > 0) pending_parents.push_back(id);
    }
  }

  // A loop that never named its members keeps only what it bred and what it is about to use.
  if (members.empty() && (settings.cast.is_null() || cast.notes.empty())) {
    recorded.insert(pending_parents.begin(), pending_parents.end());
    return ascending(recorded);
  }
  std::set<i64> kept = loop_keep_set(cast, veterans);
  kept.insert(pending_parents.begin(), pending_parents.end());
  // With the relations at hand and a cast read cleanly, the loop knows exactly what it needs.
  if (relations_loaded && cast.notes.empty() && !recorded.empty()) return ascending(kept);

  for (const auto& veteran : veterans) {
    const i64 id = id_of(veteran["instance_id"]);
    const i64 card = try_int(veteran["card_id"]).value_or(0);
    if (id >= 1 && members.contains(card / 100) && named.contains(id)) kept.insert(id);
  }
  kept.insert(recorded.begin(), recorded.end());
  return ascending(kept);
}

}  // namespace velmor::roster
