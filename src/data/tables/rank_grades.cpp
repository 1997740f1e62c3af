/*
 * Turns a rank score into letters at two levels of detail. The coarse grade comes from a scan over
 * fixed upper bounds. The finer label comes from threshold rows read from a JSON file, which are
 * sorted by their minimum and then named by passing each minimum through the coarse scan. Looking
 * up a label is a binary search, so it depends on that sort.
 */
#include "data/tables/rank_grades.h"

#include <algorithm>
#include <map>

#include "core/files/files.h"
#include "core/value/value.h"
#include "data/files/file_names.h"

namespace velmor::data {
namespace {

struct GradeBand {
  std::string_view grade;
  i64 below;
};

// The bands must stay ascending, because the scan takes the first bound above the score. Each
// bound is exclusive and starts the next band: 299 is "G", 300 is "G+". The position in this array
// is also the grade's order.
constexpr GradeBand kGradeBands[] = {
    {"G", 300},     {"G+", 600},    {"F", 900},     {"F+", 1300},   {"E", 1800},    {"E+", 2300},
    {"D", 2900},    {"D+", 3500},   {"C", 4900},    {"C+", 6500},   {"B", 8200},    {"B+", 10000},
    {"A", 12100},   {"A+", 14500},  {"S", 15900},   {"S+", 17500},  {"SS", 19200},  {"SS+", 19600},
    {"UG", 23900},  {"UF", 28800},  {"UE", 34400},  {"UD", 40700},  {"UC", 47600},  {"UB", 55200},
    {"UA", 63400},  {"US", 76000},  {"LG", 91400},  {"LF", 105400}, {"LE", 118800}, {"LD", 132500},
    {"LC", 146600}, {"LB", 161100}, {"LA", 175900},
};
constexpr std::string_view kTopGrade = "LS";

std::vector<RankThreshold> thresholds_of(const DynValue& rows) {
  std::vector<RankThreshold> table;
  for (const DynValue& row : rows.items()) {
    table.push_back({.label = {},
                     .min = py_int_or_zero(py_dict_get(row, "min_value")),
                     .max = py_int_or_zero(row["max_value"])});
  }
  // Sorting comes before labelling, since the numbers count the earlier rows of a grade. Being
  // stable, it keeps rows of equal minimum in file order.
  std::ranges::stable_sort(table, {}, &RankThreshold::min);

  std::map<std::string_view, int> rows_of_grade;
  for (RankThreshold& threshold : table) {
    const std::string_view grade = rank_grade_of_score(threshold.min);
    // Minimums of 19600, 20000 and 21000 all lie in the band below 23900, so they become "UG",
    // "UG1" and "UG2".
    const int earlier = rows_of_grade[grade]++;
    threshold.label = earlier == 0 ? std::string(grade) : fmt::format("{}{}", grade, earlier);
  }
  return table;
}

}  // namespace

std::string_view rank_grade_of_score(i128 score) {
  for (const GradeBand& band : kGradeBands) {
    if (score < band.below) return band.grade;
  }
  return kTopGrade;
}

std::optional<std::string_view> rank_grade_of_value(const DynValue& value) {
  return attempt([&] { return rank_grade_of_score(py_int_wide(value)); });
}

int rank_grade_order(std::string_view grade) {
  const auto* band = std::ranges::find(kGradeBands, grade, &GradeBand::grade);
  // The top grade has no band, so the search ends at the array's end for it too. That gives "LS"
  // the place 33, one after "LA" at 32.
  if (band == std::end(kGradeBands) && grade != kTopGrade) return -1;
  return static_cast<int>(band - kGradeBands);
}

std::vector<RankThreshold> rank_thresholds_load(const std::filesystem::path& base) {
  try {
    const auto rows = read_json_file(data_file_path(base, file::kRankThresholds));
    return thresholds_of(rows.value_or(DynValue()));
  } catch (const Error&) {
    return {};
  }
}

std::optional<std::string> rank_label_of(const DynValue& score,
                                         const std::vector<RankThreshold>& table) {
  const auto points = try_int(score);
  if (!points) return std::nullopt;
  // The row before the first larger minimum is the one that applies. With minimums 100 and 200, a
  // score of 199 takes the first row, 200 the second and 99 none. `max` plays no part.
  const auto above = std::ranges::upper_bound(table, *points, {}, &RankThreshold::min);
  if (above == table.begin()) return std::nullopt;
  return std::prev(above)->label;
}

}  // namespace velmor::data
