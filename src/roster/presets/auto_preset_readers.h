// What the generated ("AUTO") presets and their users agree on: the marker, the name, which
// trainees a request covers, and which distances a trainee is strong at.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::roster {

// Only an "auto_generated" of exactly true counts.
bool preset_is_auto_generated(const DynValue& preset);

// "<base> AUTO <number>", or "<base> AUTO" for a null number.
std::string auto_preset_name_compose(const DynValue& base, const DynValue& number);

// Whether the name ends as those of AUTO presets do, in any letter case.
bool is_auto_preset_name(std::string_view name);

// The card ids that `selections` name; without any, and with the scope "all", those of every
// trainee in the synced dashboard document.
DynArray auto_preset_trainee_ids(const DynValue& selections, const DynValue& scope,
                                 const DynValue& dashboard);

// All four distances: those that `order` names, then the rest as medium, long, mile, sprint.
std::vector<std::string> distance_order_normalize(const DynValue& order);

// 7 for S, 6 for A, down to 0 for G; -1 for anything else.
i64 aptitude_rank(const DynValue& grade);

// The distances graded A or S, in the normalised order.
std::vector<std::string> strong_distances(const DynValue& aptitudes, const DynValue& order);

}  // namespace velmor::roster
