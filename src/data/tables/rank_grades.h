// The letter that a career's rank score earns: the coarse grade that the program knows by heart,
// and the finer label that the game's own thresholds give.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::data {

// "G" below 300, then "G+", "F" and so on up to "LS".
std::string_view rank_grade_of_score(i128 score);
// Nothing when the value is no integer; null is none.
std::optional<std::string_view> rank_grade_of_value(const DynValue& value);
// The grade's place from "G" (0) upwards; -1 for a text that is no grade.
int rank_grade_order(std::string_view grade);

struct RankThreshold {
  std::string label;  // the grade, numbered from its second row on: "UG", "UG1", "UG2"
  i64 min = 0;
  i64 max = 0;
};

// By ascending `min`. Empty when the file is missing or any of its rows is unusable.
std::vector<RankThreshold> rank_thresholds_load(const std::filesystem::path& base);

// Nothing for a score that is no integer or lies below the table.
std::optional<std::string> rank_label_of(const DynValue& score,
                                         const std::vector<RankThreshold>& table);

}  // namespace velmor::data
