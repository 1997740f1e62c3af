// The names and kinds of the factors (sparks) that a veteran passes on.
#pragma once

#include <string>
#include <unordered_map>

#include "core/value/dyn_value.h"

namespace velmor::data {

struct FactorInfo {
  std::string name;
  std::string category;  // stat, aptitude, race, skill, scenario, unique or other
  i64 stars = 0;
};

// Keyed by the factor id in decimal.
using FactorTable = std::unordered_map<std::string, FactorInfo>;

// Reads the document of factor_map.json.
FactorTable factor_map_load(const DynValue& document);

}  // namespace velmor::data
