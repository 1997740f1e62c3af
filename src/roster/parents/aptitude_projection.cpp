/*
 * Projects a trainee's grades by adding up the parents' aptitude stars for each key and raising
 * the grade by a stepped gain.
 */
#include "roster/parents/aptitude_projection.h"

#include <algorithm>

#include "core/text/numbers.h"
#include "roster/parents/parent_factors.h"

namespace velmor::roster {
namespace {

constexpr i64 kHighestGrade = 7;

}  // namespace

// 0 stars give 2 / 3 = 0, 1 gives 1, 4 give 2, and 10 or more give 4.
i64 grade_gain(i64 stars) { return (std::clamp<i64>(stars, 0, 10) + 2) / 3; }

AptitudeGrades post_parent_aptitudes(AptitudeGrades base, const DynArray& parents) {
  StarTotals totals;
  for (const DynValue& parent : parents) {
    for (const auto& [key, stars] : factor_star_totals(parent, "aptitude", aptitude_key_of)) {
      totals[key] += stars;
    }
  }
  for (auto& [key, grade] : base) {
    // A key without stars gains nothing.
    grade = std::min(grade + grade_gain(saturating_int(totals[key])), kHighestGrade);
  }
  return base;
}

}  // namespace velmor::roster
