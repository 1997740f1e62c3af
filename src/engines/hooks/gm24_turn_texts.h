// The words of GM-24's turn hook: the names of its 32 actions as the lines print them, which of
// them a game command offers, and the fixed lines of the fan goal, the stamina guard and the
// decision summary. The hook decides; these only map and word.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/types.h"

namespace velmor::engines {

inline constexpr u64 kGm24FirstRaceSlot = 8;
inline constexpr u64 kGm24LastRaceSlot = 12;
inline constexpr u64 kGm24FirstPalOuting = 13;
inline constexpr i64 kPalOutingCommand = 390;

// The five race slots of a turn: the race in each, by its identifier.
using Gm24RaceSlots = std::array<std::optional<i64>, 5>;

struct Gm24NotOffered {
  u64 action = 0;
  std::string reason;
};
struct Gm24ModelPick {
  u64 action = 0;
  double probability = 0;
};
struct Gm24FanGoal {
  i64 goal_turn = 0;
  i64 fans_needed = 0;
  i64 fans = 0;
};
struct Gm24TurnOptions {
  std::vector<u64> offered;
  std::vector<Gm24NotOffered> not_offered;
  u64 chosen = 0;
  std::optional<Gm24ModelPick> model_pick;  // none: the model was not asked
  std::optional<Gm24FanGoal> fan_goal;
};
struct Gm24StaminaGuard {
  u64 chosen = 0;
  i64 race_turn = 0;
  i64 race_distance = 0;  // metres
  i64 stamina_needed = 0;
  i64 stamina = 0;
  i64 training_turns_left = 0;
  i64 stamina_gain = 0;
  i64 failure_rate = 0;  // percent
};

// 390 gives the four pal outings; any other id every one of the first eight actions it performs.
std::vector<u64> gm24_actions_of_command(i64 command_id, const std::array<i64, 8>& command_ids);
// "race <id>" or "a race" for a race slot; "?" past the last action.
std::string gm24_action_text(u64 action, const Gm24RaceSlots& slots);
std::string grouped_number(i64 number);
std::string gm24_fan_goal_text(const Gm24FanGoal& goal, i64 turn);
// Empty unless a fan goal applies and the chosen action is no race.
std::string gm24_fan_goal_note(const Gm24TurnOptions& options, i64 turn,
                               const Gm24RaceSlots& slots);
std::string gm24_stamina_guard_text(const Gm24StaminaGuard& guard, const Gm24RaceSlots& slots);
std::string gm24_decision_summary(std::string_view label, const Gm24TurnOptions& options,
                                  std::string_view reason, const Gm24RaceSlots& slots);

}  // namespace velmor::engines
