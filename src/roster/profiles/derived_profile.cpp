/*
 * Builds a profile from distance grades alone, in the shape of a written one, so the same scenario
 * and translation steps can take it further. Grades are read into a fixed order of four distances,
 * and that order also indexes the distance words and the base targets. The grades scale the
 * targets of every distance, while the stat priority depends only on the distance chosen by the
 * caller.
 */
#include "roster/profiles/derived_profile.h"

#include <algorithm>

#include "core/ranges.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "roster/presets/auto_preset_readers.h"
#include "roster/profiles/distance_targets.h"

namespace velmor::roster {
namespace {

// The order must match `DistanceGrades` and `kBaseTargetsByDistance`, since one index is used for
// all three.
constexpr std::string_view kDistanceWords[] = {"sprint", "mile", "medium", "long"};

// A trainee is not trained in full for a distance that she runs badly.
double target_share(i64 grade) {
  constexpr i64 kGradeD = 4;
  constexpr double kFromGradeD[] = {0.55, 0.70, 0.85, 1.0, 1.0};
  // The range check has to come before the lookup, as numeric grades are not limited to 1 to 8. D
  // (4) gives 0.55 and C (5) 0.70, A and S give 1.0, and anything outside the table, 0 included,
  // gives 0.40.
  const bool listed = grade >= kGradeD && grade < kGradeD + std::ssize(kFromGradeD);
  return listed ? kFromGradeD[grade - kGradeD] : 0.40;
}

DynObject targets_by_distance(const DistanceGrades& grades) {
  constexpr i64 kLeastTarget = 300;
  DynObject by_distance;
  for (size_t distance = 0; distance < grades.size(); ++distance) {
    DynObject targets;
    for (size_t stat = 0; stat < kTargetStatNames.size(); ++stat) {
      const auto base = static_cast<double>(kBaseTargetsByDistance[distance][stat]);
      // With a C for sprint, speed becomes 1200 * 0.70 = 840, while stamina would be 400 * 0.70 =
      // 280 and is lifted to 300.
      targets.set(kTargetStatNames[stat],
                  std::max(py_round_to_int(base * target_share(grades[distance])), kLeastTarget));
    }
    by_distance.set(kDistanceWords[distance], std::move(targets));
  }
  return by_distance;
}

// "medium" shares the last order with any word that is not listed.
DynArray stat_priority_for(std::string_view distance) {
  if (distance == "long") return {"stamina", "speed", "power", "guts", "wit"};
  if (is_one_of(distance, "mile", "sprint")) return {"speed", "power", "wit", "stamina", "guts"};
  return {"speed", "stamina", "power", "wit", "guts"};
}

}  // namespace

i64 aptitude_value(const DynValue& grade) {
  constexpr std::string_view kWorstToBest = "GFEDCBAS";
  if (grade.is_number()) return quiet_int(grade);
  const std::string letter = to_upper(py_strip(grade.text()));
  // Only a single character may be searched for: an empty text would be found at place 0 and pass
  // for a G, and "FE" would be found as well. "A" is at place 6 and gives 7.
  const size_t place = letter.size() == 1 ? kWorstToBest.find(letter) : std::string_view::npos;
  return place == std::string_view::npos ? 0 : static_cast<i64>(place) + 1;
}

DistanceGrades distance_aptitudes(const DynValue& trainee) {
  return {aptitude_value(trainee["proper_distance_short"]),
          aptitude_value(trainee["proper_distance_mile"]),
          aptitude_value(trainee["proper_distance_middle"]),
          aptitude_value(trainee["proper_distance_long"])};
}

std::optional<std::string_view> best_aptitude_distance(const DistanceGrades& grades) {
  if (grades == DistanceGrades{}) return std::nullopt;
  // Searching from the back makes the longer of two equal distances win, and the subtraction turns
  // the reverse position into a forward index: {7, 7, 0, 0} gives 2 - 1 = 1, "mile".
  return kDistanceWords[grades.rend() - std::max_element(grades.rbegin(), grades.rend()) - 1];
}

DynObject auto_derived_profile(const DynValue& trainee_name, const DistanceGrades& grades,
                               const DynValue& distance) {
  const std::string name = py_str_stripped(trainee_name);
  const std::string word = to_lower(py_str(distance));
  return {{"display_name", name.empty() ? "Auto-derived" : name},
          {"scoring_v2_overrides", DynObject{{"stat_priority", stat_priority_for(word)}}},
          {"stat_targets_by_distance", targets_by_distance(grades)},
          {"preferred_distances", DynArray{word}}};
}

std::optional<std::string> auto_distance_pick(const DynValue& aptitudes,
                                              const DynValue& preferred_distances) {
  // Relies on `strong_distances` putting the preferred distances first, since only the front one
  // is used.
  const auto strong = strong_distances(aptitudes, preferred_distances);
  if (strong.empty()) return std::nullopt;
  return std::string(strong.front());
}

}  // namespace velmor::roster
