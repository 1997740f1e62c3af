// What the shop plan and the item use plan work with during one step of a MANT career.
#pragma once

#include "career/mant/mant_config.h"
#include "career/mant/mant_run_state.h"
#include "core/log/log.h"

namespace velmor::game {
class CareerApi;
}

namespace velmor::career {

inline constexpr Logger kMantLog("manager");

struct MantSession {
  game::CareerApi& api;
  MantRunState& run;
  const DynValue& settings;
  const data::RaceMap& race_map;
  MantConfig config;
};

}  // namespace velmor::career
