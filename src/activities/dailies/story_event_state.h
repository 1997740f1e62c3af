// What the account's state keeps of the story-event chores across the runs of a game day: the
// episodes the game refused, the roulette's sittings, and a waiting "Run event now" press.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "activities/dailies/run_request.h"
#include "core/value/dyn_value.h"

namespace velmor::activities {

// {"day", "episodes": [{episode, code}]}: today's refusals with the latest run's added. Always an
// object.
DynValue stories_refused_state(const DynValue& state, const DynValue& stories,
                               const std::string& today);
std::vector<i64> stories_refused_today(const DynValue& state, const std::string& today);
std::optional<double> spin_sittings_read(const DynValue& state);

// The change to the account's state after a run's story-event chores: event_chores_seen.
void event_chores_state(DynValue& state, const DynValue& result, const std::string& today);

// The "Run event now" press: queued once, taken by the next run. Both change `state` in place.
double event_run_request_queue(DynValue& state, double now);
bool event_run_request_take(DynValue& state);
DailiesRunRequest event_only_request(const DailiesRunRequest& request);
DailiesRunRequest visit_event_request();
bool event_chores_enabled(const DynValue& settings);
bool event_spin_all_enabled(const DynValue& settings);

}  // namespace velmor::activities
