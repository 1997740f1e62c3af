// The requests that concern an account outside its career. Each answers the `data` of its reply.
#pragma once

#include "practice/game/call.h"

namespace velmor::practice {

DynValue load_home(Call& call);
DynValue raise_potential(Call& call);
DynValue raise_stars(Call& call);
DynValue save_decks(Call& call);

DynValue list_veterans(Call& call);
DynValue delete_veterans(Call& call);
DynValue lock_veterans(Call& call);

DynValue list_lenders(Call& call);
DynValue follow_trainer(Call& call);
DynValue show_profile(Call& call);

DynValue refill_tp_with_item(Call& call);
DynValue refill_tp_with_carats(Call& call);
DynValue show_market(Call& call);
DynValue trade(Call& call);
DynValue trade_many(Call& call);

// A support card that has been raised as far as its limit break allows.
DynValue support_view(const World& world, int card_id, int limit_break);

}  // namespace velmor::practice
