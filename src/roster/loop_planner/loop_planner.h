// The Pool loop planner of the dashboard's looping preview: the loop's settings as shown, the owned
// characters, the last careers, the next career with its trainee, parents and affinity, the careers
// planned after it, how well the next parents carry the target skills, and what still keeps the
// loop from planning. It only reads.
#pragma once

#include "roster/loop_planner/career_affinity.h"
#include "roster/loop_planner/voz_names.h"
#include "roster/looping/loop_cast.h"
#include "roster/looping/succession_settings.h"

namespace velmor::roster {

struct LoopPlannerInput {
  const LoopCastSettings& settings;
  const LoopCastState& state;
  const DynValue& document;  // "razo" and "parents"
  CardNameProvider card_name;
  const RelationTables* relations = nullptr;  // null while the game data is not loaded
  i64 default_card = 0;                       // the run request's trainee card
  const AceSettings* ace = nullptr;           // when the fixed veteran is on
};

// The view shown under "pool". Never fails.
DynValue loop_planner(const LoopPlannerInput& input);

enum class LoopPlanKind : u8 { Pool, Small, Off };
std::string loop_plan_status(LoopPlanKind kind, u64 loop_size, u64 fitting);

}  // namespace velmor::roster
