// The tables that the training scorer consults.
#pragma once

#include <string>
#include <unordered_map>

#include "core/value/dyn_value.h"
#include "platform/files.h"

namespace velmor::data {

struct ScorerData {
  // The whole stat-targets file, always an object; empty when its column order is not the scorer's.
  DynValue stat_targets = DynObject{};
  // Support card id -> its "type" ("Speed", "Friends", ...), or the empty text.
  std::unordered_map<i64, DynValue> support_types;
  // Both keyed by the program id in decimal.
  std::unordered_map<std::string, i64> program_distance;
  std::unordered_map<std::string, std::string> program_race_instance;
};

// Never fails: an unusable file leaves its members empty.
ScorerData support_list_load(const Path& base);

}  // namespace velmor::data
