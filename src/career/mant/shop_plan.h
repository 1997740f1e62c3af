// Which of the turn's offers in the MANT shop are bought.
#pragma once

#include "career/mant/mant_session.h"

namespace velmor::career {

// Buys tier by tier while enough coins stay in reserve, one of each offer at most. Brings `state`
// up to date and answers how many items were bought. Never fails.
i64 mant_shop_plan(const MantSession& session, DynValue& state);

}  // namespace velmor::career
