// What the Grand Masters look-ahead asks of a live turn: whether the reply shows a turn that waits
// for a command, the decision point of a live event the world model knows, and whether a deck card
// can take the trainee out.
#pragma once

#include "core/value/dyn_value.h"
#include "engines/sim_data/event_choice_context.h"
#include "engines/sim_data/event_pool_model.h"
#include "engines/simulator/sim_state.h"

namespace velmor::engines {

// A career in play, no event waiting, and the scenario's command list shown.
bool gm_turn_ready(const DynValue& reply);
// The decision point of a live event from the world model's story: `live_count` options as the
// game shows them (0 takes the story's own count), those with outcomes available, and the kind of
// event its family makes it.
EventChoiceContext choice_point_from_story(i64 live_count, EventChoiceStats story);

// The pal cards: 30137, 30067, 30081, and any card whose row is of the pal type.
bool deck_card_offers_outings(const SimCardTable* cards, i64 card_id);
bool deck_card_offers_outings(const SimState& state, std::size_t position);

}  // namespace velmor::engines
