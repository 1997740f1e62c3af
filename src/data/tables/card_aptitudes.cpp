/*
 * Builds the aptitude record of one card from its list of ten grades. The grades are clamped to 1
 * through 8 once, and the letters, the numbers, the best style and the strong distances are all
 * drawn from that one array. Positions in the array follow kKeys, and the groups cut it into
 * tracks, distances and styles.
 */
#include "data/tables/card_aptitudes.h"

#include <algorithm>
#include <array>

#include "core/value/value.h"
#include "data/routes/career_route.h"
#include "data/tables/record_values.h"

namespace velmor::data {
namespace {

// Indexed by grade minus 1: grade 1 is G, 7 is A and 8 is S.
constexpr std::string_view kLetters = "GFEDCBAS";
constexpr i64 kLowestGrade = 1;
constexpr i64 kHighestGrade = 8;
// An A or better counts as strong.
constexpr i64 kStrongGrade = 7;

// The order must match the order of the stored grades, and the groups below rely on these
// positions.
constexpr std::array<std::string_view, 10> kKeys = {"turf", "dirt",  "sprint", "mile", "medium",
                                                    "long", "front", "pace",   "late", "end"};
using Grades = std::array<i64, kKeys.size()>;

// A run of positions in kKeys.
struct Group {
  size_t begin;
  // One past the last position, so kDistances covers 2 to 5, sprint to long.
  size_t end;
};
constexpr Group kTracks{0, 2};
constexpr Group kDistances{2, 6};
constexpr Group kStyles{6, 10};

DynObject letters_of(const Grades& grades, Group group) {
  DynObject letters;
  for (size_t i = group.begin; i < group.end; ++i)
    letters.set(kKeys[i], aptitude_letter(grades[i]));
  return letters;
}

// A tie goes to the style nearer the front.
std::string_view best_style(const Grades& grades) {
  // max_element returns the first of equal values: styles graded 5, 7, 7, 3 give position 7,
  // "pace".
  const auto best = std::max_element(grades.begin() + kStyles.begin, grades.begin() + kStyles.end);
  return kKeys[best - grades.begin()];
}

// Keeps the order of kKeys, and is empty when no distance reaches an A.
DynArray strong_distances(const Grades& grades) {
  DynArray distances;
  for (size_t i = kDistances.begin; i < kDistances.end; ++i) {
    if (grades[i] >= kStrongGrade) distances.emplace_back(kKeys[i]);
  }
  return distances;
}

}  // namespace

std::string_view aptitude_letter(i64 grade) {
  return kLetters.substr(std::clamp(grade, kLowestGrade, kHighestGrade) - kLowestGrade, 1);
}

std::optional<DynValue> card_aptitude_record(const DynValue& card_aptitudes,
                                             const DynValue& chara_list, const DynValue& card_id) {
  const std::string key(py_strip(py_str(card_id)));
  const DynArray& stored = card_aptitudes[key].items();
  // A list that is too short counts as an unknown card; values past the tenth are ignored.
  if (stored.size() < kKeys.size()) return std::nullopt;

  Grades grades{};
  DynObject values;
  for (size_t i = 0; i < kKeys.size(); ++i) {
    // A grade of 0 becomes 1, so it shows as G in the letters and as 1 in apt_values.
    grades[i] = std::clamp(int_or_zero_lenient(stored[i]), kLowestGrade, kHighestGrade);
    values.set(kKeys[i], grades[i]);
  }
  // A card id that is not a number still gets a record, with a null chara_id.
  const auto number = try_parse_int(key);
  return DynValue(DynObject{{"card_id", key},
                            {"chara_id", number ? DynValue(chara_id_of_card(*number)) : DynValue()},
                            {"name", chara_list[key].text()},
                            {"distance_aptitude", letters_of(grades, kDistances)},
                            {"track_aptitude", letters_of(grades, kTracks)},
                            {"style_aptitude", letters_of(grades, kStyles)},
                            {"apt_values", std::move(values)},
                            {"recommended_style", best_style(grades)},
                            {"primary_distances", strong_distances(grades)},
                            {"overlay", DynObject{}}});
}

}  // namespace velmor::data
