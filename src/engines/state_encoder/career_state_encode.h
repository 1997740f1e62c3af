// The career-state encoder and the deck's card effects at their levels: the two steps of the
// Grand Live brain that read a running career. An id the engine's tables do not know fails the
// encoding with a text that names it, and the career's rules decide that turn.
#pragma once

#include "engines/brain/brain_core.h"

namespace velmor::engines {

// The career state object (the career reply, with race_history and win_saddle_id_array carried
// over) as the engine state, its derived figures at 0 and no deck tables.
Outcome<EngineState> career_state_encode(const BrainCore& core, const DynValue& state);

// Writes the deck's card effects at the levels their exp gives into `training`, through the
// career's master.mdb handle and card-effect cache.
Outcome<Done> deck_effects_apply(BrainCore& core, TrainingTable& training, const Ints& card_ids,
                                 const Ints& card_exp);

}  // namespace velmor::engines
