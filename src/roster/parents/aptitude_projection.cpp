#include "roster/parents/aptitude_projection.h"

#include <algorithm>

#include "core/text/numbers.h"
#include "roster/parents/parent_factors.h"

namespace velmor::roster {
namespace {

constexpr i64 kHighestGrade = 7;

// The first star raises a grade, and every third after it one more, up to four.
i64 grade_gain(double stars) { return (std::clamp<i64>(saturating_int(stars), 0, 10) + 2) / 3; }

}  // namespace

AptitudeGrades post_parent_aptitudes(AptitudeGrades base, const DynArray& parents) {
  StarTotals totals;
  for (const DynValue& parent : parents) {
    for (const auto& [key, stars] : factor_star_totals(parent, "aptitude", aptitude_key_of)) {
      totals[key] += stars;
    }
  }
  for (auto& [key, grade] : base) grade = std::min(grade + grade_gain(totals[key]), kHighestGrade);
  return base;
}

}  // namespace velmor::roster
