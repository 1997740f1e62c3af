// Using the items of MANT that a turn calls for, and saying why each of the others was kept.
#pragma once

#include "career/mant/mant_session.h"

namespace velmor::career {

// `command` is the chosen entry of the turn's command list; null before a race. Brings `state` up
// to date and answers how many kinds of items were used. Never fails.
i64 item_use_plan(const MantSession& session, DynValue& state, const DynValue& command,
                  bool pre_race);

// The list without the items that the game has refused on this turn.
ItemList without_failed_items(const ItemList& items, const MantTurnRecords& records);

}  // namespace velmor::career
