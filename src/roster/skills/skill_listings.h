// The skills and factors of the game data, listed as the dashboard's pickers show them.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::roster {

struct SkillData;

// These three take the document of skill_data.json and keep its order. Of two skills of one name
// the first counts.
DynArray skill_names_distinct(const DynValue& skill_rows);
// Name -> price, for those that have one.
DynObject skill_costs_by_name(const DynValue& skill_rows);
// Name -> {"rarity", "grade", "desc", "icon_id"}.
DynObject skill_meta_by_name(const DynValue& skill_rows);

// "sections" of labelled kinds, the "names" of each kind, and "stale" when no skill has a kind.
DynObject skill_kinds_listing(const SkillData& skills);

// The factors of factor_map.json that a stop or spark rule can name, in groups of "key", "label"
// and sorted "names".
DynArray factor_name_groups(const DynValue& factor_map);

}  // namespace velmor::roster
