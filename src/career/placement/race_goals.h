// A trainee's goals as the dashboard lists them, with the races that the planner would add.
#pragma once

#include <functional>

#include "career/placement/placement_planner.h"

namespace velmor::career {

struct RaceGoalsQuery {
  std::string card_id;  // as the user gave it; a character id will do
  i64 scenario_id = 0;
  bool force_g1 = false;
  DynArray parents = {};  // entries of the dashboard's list; their sparks raise the aptitudes
};

struct RaceGoalsSources {
  const DynValue& career_objectives;
  std::span<const DynValue> race_rows;  // of the race planner table
  // Empty for an unknown card, which gets no races added.
  std::function<AptitudeGrades(i64 card_id)> aptitudes_of;
};

// Answers {"success": false, "detail", ...} for a card without goals. Throws when the objectives
// table cannot be read.
DynValue race_goals_routes(const RaceGoalsQuery& query, const RaceGoalsSources& sources);

}  // namespace velmor::career
