// The tables that describe trainee cards.
#pragma once

#include "core/value/dyn_value.h"
#include "data/mdb/master_tables.h"

namespace velmor::data {

// One record per card and star rarity, by name, card id and rarity.
DynArray trainee_profiles_build(const MasterTables& master);

// Trainee name -> default skill profile, out of those records. The last record of a name holds.
DynObject generated_skill_profiles(const DynArray& trainee_profiles);

// Card id -> display name. Later cards of one name get " (Alt)", " (Alt 2)" and so on.
DynObject chara_list_build(const MasterTables& master);

// Card id -> its outfit title, without the brackets.
DynObject card_titles_build(const MasterTables& master);

// Card id -> its ten aptitude grades: two surfaces, four distances, four running styles.
DynObject card_aptitudes_build(const MasterTables& master);

// {"groups", "cards"}: the items that each potential level costs. Empty without such costs.
DynObject card_talent_upgrade_build(const MasterTables& master);

}  // namespace velmor::data
