// The guards of event outcome rows: short texts such as "mood_min:[null,4]" or "other_cases",
// read once when the event data is loaded and answered with a three-valued verdict, so that a
// guard whose input is unknown never decides against a row.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/types.h"

namespace velmor::engines {

struct MoodSet {
  std::vector<i64> levels;
  bool operator==(const MoodSet&) const = default;
};
struct MoodAtLeast {
  i64 n = 0;
  bool operator==(const MoodAtLeast&) const = default;
};
struct MoodAtMost {
  i64 n = 0;
  bool operator==(const MoodAtMost&) const = default;
};
struct FansAtLeast {
  i64 n = 0;
  bool operator==(const FansAtLeast&) const = default;
};
struct FansBelow {
  i64 n = 0;
  bool operator==(const FansBelow&) const = default;
};
// A high of 0 leaves the range open above.
struct PlacementRange {
  i64 low = 0;
  i64 high = 0;
  bool operator==(const PlacementRange&) const = default;
};
struct TurnTrained {
  bool trained = false;
  bool operator==(const TurnTrained&) const = default;
};
struct EventPair {
  i64 event_id = 0;
  i64 number = 0;
  bool operator==(const EventPair&) const = default;
};
struct OtherCases {
  bool operator==(const OtherCases&) const = default;
};
struct UnrecognisedCondition {
  std::string text;
  bool operator==(const UnrecognisedCondition&) const = default;
};

using OutcomeCondition =
    std::variant<MoodSet, MoodAtLeast, MoodAtMost, FansAtLeast, FansBelow, PlacementRange,
                 TurnTrained, EventPair, OtherCases, UnrecognisedCondition>;

struct ConditionContext {
  std::optional<i64> mood;
  std::optional<i64> fans;
  std::optional<i64> placement;  // of the career's last race
  std::optional<std::vector<std::pair<i64, i64>>> event_pairs;
  std::optional<bool> turn_trained;
};

enum class Verdict : u8 { no = 0, yes = 1, undecided = 2 };

OutcomeCondition parse_outcome_condition(std::string_view text);
Verdict eval_outcome_condition(const OutcomeCondition& condition, const ConditionContext& context);

}  // namespace velmor::engines
