// The tables that name support cards and say whom they show and how they grow.
#pragma once

#include <string>

#include "core/value/dyn_value.h"
#include "data/mdb/master_tables.h"

namespace velmor::data {

// Without its bracketed title; the id in decimal for a card without a name.
std::string support_card_name(const MasterTables& master, i64 card_id);

// Card id -> {"name", "rarity", "type"}.
DynObject support_list_build(const MasterTables& master);

// Every card with its raw effect rows, by rarity and id.
DynArray support_cards_build(const MasterTables& master);

// Card id -> {"chara", "name", "group", "banned_in"}, by character and card id.
DynObject support_card_chara_build(const MasterTables& master);

// {"level_exp", "caps", "type"}. Empty without the level or the limit table.
DynObject support_card_growth_build(const MasterTables& master);
// Card id -> {"effects": effect type -> its values at the levels 1, 5, 10, 15 and so on}.
DynObject support_card_effects_build(const MasterTables& master);

// Card id -> the distinct names of the skills that it hints.
DynObject hint_skills_build(const MasterTables& master);

}  // namespace velmor::data
