/*
 * Decides which veterans a deletion must leave alone, with one reason for each. veteran_flags_eval
 * gathers facts on the whole box, tests each veteran against them, and then adds the best carriers
 * of three-star sparks that nobody kept so far has. That step has to come last, since it depends
 * on who is already kept. The relaxed rule starts from this strict result, drops the parents that
 * neither a player's choice nor the last-of-a-kind rule needs, and works out the sparks anew.
 */
#include "roster/veterans/keep_rules.h"

#include <algorithm>
#include <array>

#include "core/ranges.h"
#include "core/settings/setting_values.h"
#include "core/value/lenient.h"
#include "core/value/lookups.h"
#include "roster/veterans/veteran_evaluation.h"

namespace velmor::roster {
namespace {

constexpr i64 kTopStars = 3;

// What the rules need to know of the whole box.
struct BoxFacts {
  // Only a reference: the caller's set must outlive these facts.
  const VeteranIds& selected;
  VeteranIds parents;
  VeteranIds only_of_kind;
};

// The first match wins and hides later ones: a parent that is also the last of its kind is
// recorded as UsedAsParent.
std::optional<KeepReason> first_keep_reason(const DynValue& veteran, i64 id, const BoxFacts& box) {
  const auto marked = [&](std::string_view key) { return py_int_or_zero(veteran[key]) != 0; };
  if (marked("is_saved")) return KeepReason::Favorited;
  if (marked("is_locked")) return KeepReason::Locked;
  if (marked("on_team")) return KeepReason::OnTeam;
  if (box.selected.contains(id)) return KeepReason::CareerSelected;
  if (box.parents.contains(id)) return KeepReason::UsedAsParent;
  if (box.only_of_kind.contains(id)) return KeepReason::OnlyOfKind;
  return std::nullopt;
}

// Relies on the order of the enum: a new reason placed before CareerSelected would count as the
// player's choice too.
bool is_players_choice(KeepReason reason) { return reason <= KeepReason::CareerSelected; }

// Name and category together make the key, so the same name in two categories is two sparks.
std::pair<std::string, std::string> spark_key(const DynValue& factor) {
  py_require_hashable(factor["name"]);
  py_require_hashable(factor["category"]);
  return {py_str_or_empty(factor["name"]), py_str_or_empty(factor["category"])};
}

void keep_three_star_carriers(const DynArray& veterans, VeteranFlags& kept) {
  for (const i64 id : three_star_keepers(veterans, kept, rank_score_stats(veterans))) {
    kept.emplace(id, KeepReason::ThreeStar);
  }
}

// The forebears that the player's own choices name, and those that these name in turn.
VeteranIds cherished_lineage(const DynArray& veterans, const VeteranFlags& kept) {
  std::map<i64, const DynValue*> by_id;
  // The map points into `veterans`, which must not change while it is in use.
  for (const DynValue& veteran : veterans) by_id.emplace(veteran_instance_id(veteran), &veteran);
  VeteranIds lineage;
  for (const DynValue& veteran : veterans) {
    const KeepReason* reason = find_in(kept, veteran_instance_id(veteran));
    if (!reason || !is_players_choice(*reason)) continue;
    for (const i64 parent_id : veteran_parent_ids(veteran)) {
      lineage.insert(parent_id);
      // A forebear that has left the box is still named, but its own parents cannot be looked up.
      if (const auto* parent = find_in(by_id, parent_id)) {
        lineage.merge(veteran_parent_ids(**parent));
      }
    }
  }
  return lineage;
}

// Suppose favourited 1 names 2, 2 names 3, and unprotected 4 names 5. The strict rule keeps 2, 3
// and 5 as parents; here 2 and 3 are needed and 5 may go, unless it is the last of its kind or its
// sparks save it.
VeteranFlags relax_parent_rule(const DynArray& veterans, const VeteranFlags& strict) {
  VeteranIds needed = cherished_lineage(veterans, strict);
  // A last of its kind may be recorded as UsedAsParent, so it has to be named here or it would be
  // dropped with the other parents.
  needed.merge(only_of_kind_ids(veterans));
  VeteranFlags kept = strict;
  std::erase_if(kept, [&](const auto& entry) {
    const auto [id, reason] = entry;
    return reason == KeepReason::ThreeStar ||
           (reason == KeepReason::UsedAsParent && !needed.contains(id));
  });
  // A parent that may now go can have been what kept a spark in the box.
  keep_three_star_carriers(veterans, kept);
  for (const auto& [id, reason] : strict) {
    if (reason == KeepReason::ThreeStar) kept.emplace(id, reason);
  }
  return kept;
}

}  // namespace

std::string_view keep_label(KeepReason reason) {
  // The labels are found by position, so they must follow the order of KeepReason.
  constexpr std::array<std::string_view, 7> kLabels{
      "favorited",      "locked",       "on-team",   "career-selected",
      "used-as-parent", "only-of-kind", "three-star"};
  return kLabels[static_cast<size_t>(reason)];
}

ParentRule parent_rule_of(const DynValue& setting) {
  return parent_rule_is_relaxed(setting) ? ParentRule::Relaxed : ParentRule::Strict;
}

VeteranIds veteran_parent_ids(const DynValue& veteran) {
  VeteranIds ids;
  for (const DynValue& id : py_items(py_dict_get(veteran, "succession_parent_ids"))) {
    ids.insert(quiet_int(id));
  }
  // Forebears come from two places, the id list and the tree, and the set merges those named in
  // both.
  for (const DynValue* node : tree_nodes(veteran)) {
    ids.insert(quiet_int((*node)["trained_chara_id"]));
  }
  // 0 stands for no id and must not pass for a forebear.
  ids.erase(0);
  return ids;
}

VeteranIds only_of_kind_ids(const DynArray& veterans) {
  std::map<std::string, std::vector<i64>> ids_by_card;
  for (const DynValue& veteran : veterans) {
    const i64 id = veteran_instance_id(veteran);
    // A veteran with id 0 still counts towards its card, so another holder of that card is not
    // taken for the last one.
    ids_by_card[py_str(veteran["card_id"])].push_back(id);
  }
  VeteranIds only;
  for (const auto& [card, ids] : ids_by_card) {
    if (ids.size() == 1 && ids.front() != 0) only.insert(ids.front());
  }
  return only;
}

VeteranIds three_star_keepers(const DynArray& veterans, const VeteranFlags& kept,
                              const RankScoreStats& stats) {
  struct Carrier {
    i64 score;
    i64 id;
    // Compares the score first and then the id, so of two carriers with 900 points, ids 7 and 12,
    // the keeper is 12.
    auto operator<=>(const Carrier&) const = default;
  };
  std::map<std::pair<std::string, std::string>, std::vector<Carrier>> carriers_by_spark;
  for (const DynValue& veteran : veterans) {
    const i64 id = veteran_instance_id(veteran);
    if (id == 0) continue;
    const i64 score = veteran_evaluate(veteran, stats).score;
    for (const DynValue& factor : self_factors(veteran)) {
      if (quiet_int(factor["stars"]) >= kTopStars) {
        carriers_by_spark[spark_key(factor)].push_back({score, id});
      }
    }
  }
  VeteranIds keepers;
  const auto is_kept = [&](const Carrier& carrier) { return kept.contains(carrier.id); };
  for (const auto& [spark, carriers] : carriers_by_spark) {
    // Each spark is judged against `kept` alone, not against keepers chosen for other sparks. If 5
    // (800 points) and 9 (700) share one spark and only 9 has another, both stay, though 9 alone
    // would cover the two.
    if (std::ranges::none_of(carriers, is_kept)) keepers.insert(std::ranges::max(carriers).id);
  }
  return keepers;
}

VeteranFlags veteran_flags_eval(const DynArray& veterans, const VeteranIds& selected) {
  BoxFacts box{.selected = selected, .only_of_kind = only_of_kind_ids(veterans)};
  // Needs a pass of its own: a veteran's child may come later in the box than the veteran itself.
  for (const DynValue& veteran : veterans) box.parents.merge(veteran_parent_ids(veteran));
  VeteranFlags kept;
  for (const DynValue& veteran : veterans) {
    const i64 id = veteran_instance_id(veteran);
    if (id == 0) continue;
    if (const auto reason = first_keep_reason(veteran, id, box)) kept[id] = *reason;
  }
  keep_three_star_carriers(veterans, kept);
  return kept;
}

VeteranFlags veteran_keep_list(const DynArray& veterans, const VeteranIds& selected,
                               ParentRule rule) {
  const VeteranFlags strict = veteran_flags_eval(veterans, selected);
  return rule == ParentRule::Strict ? strict : relax_parent_rule(veterans, strict);
}

KeepCounts veteran_keep_counts(const DynArray& veterans, const VeteranIds& selected) {
  // Both counts start from the same strict result, which is worked out once.
  const VeteranFlags strict = veteran_flags_eval(veterans, selected);
  return {.strict = strict.size(), .relaxed = relax_parent_rule(veterans, strict).size()};
}

}  // namespace velmor::roster
