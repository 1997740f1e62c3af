// The running career as an account's home card shows it: trainee, progress, deck and parents.
#pragma once

#include "data/lookup/game_data_lookup.h"

namespace velmor::accounts {

// `trainee` is a "single_mode_chara_light" or a "chara_info"; `is_idle` marks Independent Training.
DynValue career_view_build(const DynValue& trainee, bool is_idle, const DynValue& home,
                           const data::GameDataLookup& lookup);

// The "deck_id" of the first saved deck that holds exactly these cards, in any order; else null.
DynValue support_deck_match(const DynValue& home, const DynArray& own_card_ids);

}  // namespace velmor::accounts
