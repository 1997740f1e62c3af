// A trainee's aptitudes as they will be once her parents have passed their sparks on.
#pragma once

#include <map>

#include "core/value/dyn_value.h"

namespace velmor::roster {

// The keys of aptitude_key_of -> a grade index, from 0 for the lowest.
using AptitudeGrades = std::map<std::string, i64>;

// The first star raises a grade, and every third after it one more, up to four.
i64 grade_gain(i64 stars);

// `parents` are entries of the dashboard's list. The result has the keys of `base`.
AptitudeGrades post_parent_aptitudes(AptitudeGrades base, const DynArray& parents);

}  // namespace velmor::roster
