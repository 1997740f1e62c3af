// The fans that the trainee's objectives ask for, and how far she is from them.
#pragma once

#include <string>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::data {
struct RaceMap;
}

namespace velmor::career {

struct CareerRunner;

struct FanCheckpoint {
  i64 deadline = 0;
  i64 required = 0;
  i64 program_id = 0;  // the objective race that needs them for an entry; 0 for a fan goal

  std::string_view kind() const { return program_id != 0 ? "entry_gate" : "fan_goal"; }
};

// By deadline. MANT has none.
std::vector<FanCheckpoint> fan_checkpoints(const data::RaceMap& race_map,
                                           const DynValue& chara_info);

// Publishes the trainee's fans and checkpoints as "last_fans" and "fan_goal".
void turn_fan_status(CareerRunner& runner, const DynValue& chara_info);

}  // namespace velmor::career
