// What a start costs, and which event options it carries: the event difficulty, the story event's
// boost at twice the TP, and campaigns that lower the price.
#pragma once

#include <optional>

#include "career/start/run_request.h"

namespace velmor::career {

struct StartContext;

// Both are 0 outside the event mode.
struct StartDifficulty {
  i64 difficulty_id = 0;
  i64 difficulty = 0;
};

// Settles the request's boost and TP. An option whose event is over is also switched off in the
// preset. `account_data` is the account snapshot's.
StartDifficulty event_boost_select(StartContext& context, RunCareerRequest& request,
                                   const DynValue& account_data);
void boost_reset(RunCareerRequest& request);

// What a start costs under the campaign that is in force for the scenario.
std::optional<i64> campaign_effect_lookup(const StartContext& context, i64 target_id, double now);
void half_cost_tp_apply(const StartContext& context, RunCareerRequest& request);

}  // namespace velmor::career
