// The profile of a trainee for whom nobody has written one, derived from her distance aptitudes.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor::roster {

// Sprint, mile, medium and long, from G 1 to S 8; 0 when unknown.
using DistanceGrades = std::array<i64, 4>;

// A grade given as a letter or as a number; 0 for anything else.
i64 aptitude_value(const DynValue& grade);

// The proper_distance_* members of a trainee.
DistanceGrades distance_aptitudes(const DynValue& trainee);

// "sprint", "mile", "medium" or "long", the longer of equals; nothing when no grade is known.
std::optional<std::string_view> best_aptitude_distance(const DistanceGrades& grades);

// In the form of a profile file.
DynObject auto_derived_profile(const DynValue& trainee_name, const DistanceGrades& grades,
                               const DynValue& distance);

// The first of the preferred distances, or else of the others, for which the trainee has an A or
// an S. `aptitudes` maps distance words to letters.
std::optional<std::string> auto_distance_pick(const DynValue& aptitudes,
                                              const DynValue& preferred_distances);

}  // namespace velmor::roster
