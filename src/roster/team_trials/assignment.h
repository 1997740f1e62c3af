// The assignment problem: one column for each row, no column twice, the greatest total weight.
#pragma once

#include <array>
#include <vector>

#include "platform/types.h"

namespace velmor::roster {

// Several aims in one weight: no amount of a later one makes up for an earlier one.
struct RankedWeight {
  std::array<i128, 4> aims{};

  auto operator<=>(const RankedWeight&) const = default;
  RankedWeight operator+(const RankedWeight& other) const;
  RankedWeight operator-(const RankedWeight& other) const;
};

using WeightMatrix = std::vector<std::vector<RankedWeight>>;

// The column of each row. The rows are equally long, and no shorter than they are many.
std::vector<size_t> max_weight_assignment(const WeightMatrix& rows);

}  // namespace velmor::roster
