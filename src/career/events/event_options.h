// The options of an event, and the reward rows in which the game previews what each one gives.
//
// An option has a position (from 1), a key under which its reward rows are filed, and a send key,
// which is the answer that the game expects.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::career {

// The "display_id" of a gain in a reward row, with what its two effect values hold.
enum class GainKind : i64 {
  Raise = 1,  // target, amount
  Lower = 2,  // target, amount
  Fans = 3,
  Bond = 4,       // partner, change
  OtherBond = 5,  // partner, change
  SkillHint = 6,  // skill, level
  SomeSkillPoints = 8,
  GoodCondition = 9,  // condition
  Cure = 10,          // condition
  UnlockOuting = 11,  // partner
  ChainEnds = 12,
  AllStats = 13,     // amount
  RandomStats = 14,  // count, amount
  CureAll = 15,
  CureSome = 16,         // count
  LastTrainedUp = 19,    // amount
  LastTrainedDown = 20,  // amount
  SomeRandomStat = 21,
  SomeOfAllStats = 22,
  PerformanceToken = 23,  // token kind, amount
  RandomStatsDown = 34,   // count, amount
  BondLoss = 35,          // partner, amount
  BadCondition = 37,      // condition
};

// A target of Raise and Lower, beside the stats, energy and skill points.
inline constexpr i64 kMoodTarget = 20;

// An integer, a text of one, or a float without a fraction.
std::optional<i64> int_of_value(const DynValue& value);
// A finite number or a text of one.
std::optional<double> number_of_value(const DynValue& value);
// A number or a text as the key of a table; nothing for any other value.
std::optional<std::string> value_key_text(const DynValue& value);

// Empty for an event without options; throws when they are not where and what they should be.
const DynArray& event_choice_list(const DynValue& event);

// Each option's select_index, or its position without one; the send keys when those would clash.
std::vector<i64> option_keys(const DynArray& options);

// The option's gain_select_id_index, else its select_index, else its position.
i64 option_send_key(const DynArray& options, size_t position);

// The rows of one option. It has several when its result is left to chance.
std::vector<const DynValue*> option_rows_select(const DynArray& reward_rows, i64 key);

}  // namespace velmor::career
