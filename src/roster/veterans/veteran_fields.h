// Reading a veteran as the dashboard's "parents" list holds it: "instance_id", "card_id",
// "rank_score", its keep marks, and a "tree" of nodes that each have "factors". Every reader throws
// for a record that is no object.
#pragma once

#include <map>
#include <set>

#include "core/value/value.h"

namespace velmor::roster {

// Ids are the game's trained_chara_id.
using VeteranIds = std::set<i64>;

// Both are 0 when missing or unreadable.
i64 veteran_instance_id(const DynValue& veteran);
i64 veteran_rank_score(const DynValue& veteran);
// Whether the rank score did not load. Such a veteran cannot be judged, so it is kept.
bool rank_missing(const DynValue& veteran);

// The sparks of one node of the tree, such as "p1"; and the veteran's own.
PyItems node_factors(const DynValue& veteran, std::string_view node);
PyItems self_factors(const DynValue& veteran);
// The nodes of the tree that are objects, in its order.
std::vector<const DynValue*> tree_nodes(const DynValue& veteran);

// The veterans by id; of two with one id, the later.
std::map<i64, const DynValue*> instance_index(const DynArray& veterans);

// The ids of a dashboard request; nothing when one of them is no integer.
std::optional<VeteranIds> requested_veteran_ids(const DynArray& ids);

}  // namespace velmor::roster
