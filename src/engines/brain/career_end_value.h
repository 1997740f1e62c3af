// A hand-tuned worth of the career from here, on the rank-score scale: the score held, what the
// skill points could still buy, the resources that still pay off in the turns left, less the fan
// objectives that look out of reach, plus a value of the stats before the last turn.
#pragma once

#include "engines/brain/objective_calendar.h"

namespace velmor::engines {

double career_end_value(const EngineState& state, i64 shop_gain, i64 rank_score,
                        const PolicyTables& tables, const ObjectiveCalendar& calendar);

}  // namespace velmor::engines
