// Warnings about the races that a preset books, given who is about to run them.
#pragma once

#include <string>
#include <vector>

#include "career/start/run_request.h"

namespace velmor::data {
struct GameDataSnapshot;
struct RouteTables;
}  // namespace velmor::data

namespace velmor::career {

// One warning for each run of three or more race turns, the objectives included.
std::vector<std::string> race_streaks(const data::RouteTables& tables, const DynValue& preset,
                                      i64 card_id, i64 scenario_id);

// Logs these, and the booked races that cannot run. Never fails.
void schedule_preflight(const data::GameDataSnapshot& data, const DynValue& preset,
                        const RunCareerRequest& request);

}  // namespace velmor::career
