// What the estimate of an evolution's race conditions knows of the races.
#pragma once

#include <optional>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::data {
struct RaceMap;
}

namespace velmor::career {

class RaceSource {
 public:
  // Knows no race.
  RaceSource() = default;
  explicit RaceSource(const data::RaceMap& race_map) : race_map_(&race_map) {}

  // The turns on which the race is held, ascending.
  std::vector<i64> race_turns(i64 race_id) const;
  // Nothing when that cannot be told.
  std::optional<bool> race_aptitude_ok(const DynValue& chara_info, i64 race_id) const;

 private:
  std::vector<const DynValue*> calendar_rows(i64 race_id) const;

  const data::RaceMap* race_map_ = nullptr;
};

// The chance of getting `count` more of the races that a condition names, when one that suits the
// trainee comes off with `base_chance`.
double race_condition_chance(const DynValue& condition, const DynValue& chara_info, i64 count,
                             double base_chance, const RaceSource& races);

}  // namespace velmor::career
