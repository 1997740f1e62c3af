// Which veterans must not be deleted, and why.
#pragma once

#include "roster/veterans/rank_score_stats.h"
#include "roster/veterans/veteran_fields.h"

namespace velmor::roster {

// In the order in which the rules are tried. The first four are the player's own choices.
enum class KeepReason {
  Favorited,
  Locked,
  OnTeam,
  CareerSelected,
  UsedAsParent,
  OnlyOfKind,
  ThreeStar,  // The best carrier of a three-star spark that no other kept veteran has.
};

// "on-team"
std::string_view keep_label(KeepReason reason);

// One entry for each protected veteran, by id.
using VeteranFlags = std::map<i64, KeepReason>;

enum class ParentRule {
  Strict,   // Every parent of a veteran in the box stays.
  Relaxed,  // Only the forebears of the player's own choices stay, and the last of a kind.
};

// The rule that the "veterans_parent_rule" setting asks for.
ParentRule parent_rule_of(const DynValue& setting);

// By the strict rule. `selected` are the veterans in use (see veterans_in_use.h).
VeteranFlags veteran_flags_eval(const DynArray& veterans, const VeteranIds& selected);
VeteranFlags veteran_keep_list(const DynArray& veterans, const VeteranIds& selected,
                               ParentRule rule);

struct KeepCounts {
  size_t strict = 0;
  size_t relaxed = 0;
};
KeepCounts veteran_keep_counts(const DynArray& veterans, const VeteranIds& selected);

// The veterans that this one names as its forebears.
VeteranIds veteran_parent_ids(const DynValue& veteran);
// The veterans whose card no other has.
VeteranIds only_of_kind_ids(const DynArray& veterans);
// For each three-star spark that none of `kept` carries, its best carrier.
VeteranIds three_star_keepers(const DynArray& veterans, const VeteranFlags& kept,
                              const RankScoreStats& stats);

}  // namespace velmor::roster
