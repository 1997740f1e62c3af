// The one table of the five career scenarios.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor::career {

// In the order of the game's scenario ids 1 to 5.
enum class ScenarioKind : u8 { UraFinale, UnityCup, GrandLive, Mant, GrandMasters };

constexpr i64 scenario_number(ScenarioKind kind) { return static_cast<i64>(kind) + 1; }

// Nothing for an id outside 1 to 5.
std::optional<ScenarioKind> scenario_kind_of(i64 scenario_id);

struct ScenarioProfile {
  i64 id = 0;  // 0 for a scenario that we don't know
  std::string_view name;
  std::string_view mode_key;            // the game's name of the career mode
  std::span<const i64> playing_states;  // any other state blocks a turn
  bool scenario_shop = false;           // items are bought and used during the career
  bool reward_after_result = false;     // race_reward follows the reading of a result
  bool reward_after_race_end = false;   // race_reward follows the settling of a race
  bool climax_finale = false;           // the finale is the three Climax races
};

// The scenario of an id; "Unknown Scenario" for anything that is not an id from 1 to 5.
const ScenarioProfile& scenario_name_of(const DynValue& scenario_id);

}  // namespace velmor::career
