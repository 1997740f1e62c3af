// What a turn asks about races: whether to race, and which race.
#pragma once

#include <optional>
#include <string>

#include "core/value/dyn_value.h"

namespace velmor::career {

// `data` is the data object of the latest career reply and `settings` are the run settings. A race
// is named by its program id, and 0 means no race. A reply that cannot be read throws.
class RaceAdvisor {
 public:
  virtual ~RaceAdvisor() = default;

  // The race that the game requires this turn, or one that a fan requirement at risk forces.
  virtual i64 goal_race_for_turn(const DynValue& data, const DynValue& settings) = 0;
  // The race to run by choice: a maiden race, a scheduled or wanted one, or one that builds fans.
  virtual i64 pick_race_for_turn(const DynValue& data, const DynValue& settings) = 0;
  // "<program id> <race instance id> <name>"
  virtual std::string race_label_for(const DynValue& race) const = 0;
  // Why the race may not be entered this turn; nothing when it may.
  virtual std::optional<std::string> race_refusal_for_turn(const DynValue& data,
                                                           const DynValue& settings,
                                                           i64 program_id) = 0;
};

}  // namespace velmor::career
