// The trainee's numbers as the records of a career show them. A value of the wrong shape throws.
#pragma once

#include "career/state/scenario.h"
#include "core/value/dyn_value.h"

namespace velmor::career {

inline constexpr i64 kDefaultMaxEnergy = 100;

// hp, max_hp, motivation, speed, stamina, power, guts, wit, caps, skill_point, fans and bonds.
// Empty for an empty chara_info.
DynValue career_stats_read(const DynValue& chara_info);

// "SPD 410 STA 300 PWR 280 GUT 150 WIT 200 SP 95", from the answer of career_stats_read.
std::string stat_figures_text(const DynValue& stats);

// The coins of the scenario shop; 0 in a scenario without one.
i64 reply_coin_count(const DynValue& reply);

// The scenario that a record, such as the run settings, names by its scenario_id; MANT by default.
const ScenarioProfile& scenario_name_or_default(const DynValue& record);

// "Awful" for motivation 1 up to "Great" for 5; empty for any other.
std::string_view motivation_name(i64 motivation);

}  // namespace velmor::career
