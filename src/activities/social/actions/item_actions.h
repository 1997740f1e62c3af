// The account's items: selling some of one for Monies, and counting the kinds held. A sale first
// writes the count that must remain onto its queue entry, so that a visit cut off after the game
// took the sale never sells below it.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::activities {

struct SocialVisitContext;

void item_sell(SocialVisitContext& context, const DynValue& action, const DynValue& args);
void inventory_refresh(SocialVisitContext& context, const DynValue& action);

}  // namespace velmor::activities
