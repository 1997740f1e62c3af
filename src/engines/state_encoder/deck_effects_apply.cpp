// The brain's step that re-reads the deck's card effects at their current levels, through the
// master.mdb handle and the card-effect cache it keeps for the career.
#include "engines/policy_tables/card_effects_at_level.h"
#include "engines/state_encoder/career_state_encode.h"

namespace velmor::engines {

Outcome<Done> deck_effects_apply(BrainCore& core, TrainingTable& training, const Ints& card_ids,
                                 const Ints& card_exp) {
  if (!core.master) return Failure{"deck effects: master.mdb is not open"};
  return card_effects_at_level(*core.master, core.card_effect_cache, training, card_ids, card_exp);
}

}  // namespace velmor::engines
