/*
 * Maps game commands to GM-24's action numbers and builds the log texts from values the caller has
 * already worked out. The functions keep no state, and the longer lines are assembled from the
 * shorter ones: action names go into the guard and summary lines, the goal text into the goal
 * note. Action numbers double as positions, so the ranges for trainings, race slots and outings
 * must match the model's layout.
 */
#include "engines/hooks/gm24_turn_texts.h"

#include <fmt/core.h>
#include <fmt/format.h>

#include <algorithm>

#include "core/text/numbers.h"
#include "engines/grand_masters_model/gm_layouts.h"

namespace velmor::engines {
namespace {

constexpr u64 kLastTraining = 4;

bool is_race_slot(u64 action) {
  return action >= kGm24FirstRaceSlot && action <= kGm24LastRaceSlot;
}

// Only 1 takes the singular; 0 gives "0 turns".
std::string_view plural(i64 count) { return count == 1 ? "" : "s"; }

}  // namespace

// The position in command_ids is the action number. If 101 stands at positions 0 and 2, the result
// is {0, 2}; an id found nowhere gives an empty list.
std::vector<u64> gm24_actions_of_command(i64 command_id, const std::array<i64, 8>& command_ids) {
  if (command_id == kPalOutingCommand) {
    return {kGm24FirstPalOuting, kGm24FirstPalOuting + 1, kGm24FirstPalOuting + 2,
            kGm24FirstPalOuting + 3};
  }
  std::vector<u64> actions;
  for (u64 action = 0; action < command_ids.size(); ++action) {
    if (command_ids[action] == command_id) actions.push_back(action);
  }
  return actions;
}

std::string gm24_action_text(u64 action, const Gm24RaceSlots& slots) {
  if (is_race_slot(action)) {
    // Action 8 reads slot 0 and action 12 slot 4. The range test must come first, because a
    // smaller unsigned action would wrap round to a huge index.
    const auto& race = slots[action - kGm24FirstRaceSlot];
    return race ? fmt::format("race {}", *race) : "a race";
  }
  return std::string(gm24_action_name(action));
}

std::string gm24_fan_goal_text(const Gm24FanGoal& goal, i64 turn) {
  const i64 left = goal.goal_turn - turn;
  return fmt::format("{} of {} fans needed by turn {}, {} turn{} left", with_thousands(goal.fans),
                     with_thousands(goal.fans_needed), goal.goal_turn, left, plural(left));
}

// The first reason for a race not offered wins over the general "no race" text. If a race was
// offered and she did something else, the note stays empty.
std::string gm24_fan_goal_note(const Gm24TurnOptions& options, i64 turn) {
  if (!options.fan_goal || is_race_slot(options.chosen)) return {};
  const std::string goal = gm24_fan_goal_text(*options.fan_goal, turn);
  if (!options.not_offered.empty()) {
    return fmt::format("; fan goal: {} - no race run: {}", goal,
                       options.not_offered.front().reason);
  }
  if (std::ranges::none_of(options.offered, is_race_slot)) {
    return fmt::format("; fan goal: {} - no race she can enter this turn", goal);
  }
  return {};
}

// A chosen action of 0 to 4 is worded as a training with its gain and failure rate. Anything
// higher means no training was taken, and a number at or past kGm24Actions is printed as rest.
// With 600 Stamina needed and 520 reached, the line says 80 short.
std::string gm24_stamina_guard_text(const Gm24StaminaGuard& guard, const Gm24RaceSlots& slots) {
  const std::string action =
      guard.chosen <= kLastTraining
          ? fmt::format("{} training (+{} Stamina, {}% failure)",
                        gm24_action_text(guard.chosen, slots), guard.stamina_gain,
                        guard.failure_rate)
          : fmt::format("{} - every Stamina training is unsafe today (lowest failure {}%)",
                        guard.chosen >= kGm24Actions ? std::string("rest")
                                                     : gm24_action_text(guard.chosen, slots),
                        guard.failure_rate);
  return fmt::format(
      "stamina guard: the goal race on turn {} ({} m) needs {} Stamina, she has {} ({} short, {} "
      "training turn{} left) - {}",
      guard.race_turn, guard.race_distance, guard.stamina_needed, guard.stamina,
      guard.stamina_needed - guard.stamina, guard.training_turns_left,
      plural(guard.training_turns_left), action);
}

std::string gm24_decision_summary(std::string_view label, const Gm24TurnOptions& options,
                                  std::string_view reason, const Gm24RaceSlots& slots) {
  std::string model = "the model was not asked";
  if (options.model_pick) {
    // A differing pick is named with its probability to two decimals, so 0.417 prints as "p 0.42".
    model = options.model_pick->action == options.chosen
                ? "the model agreed"
                : fmt::format("the model wanted {} (p {:.2f})",
                              gm24_action_text(options.model_pick->action, slots),
                              options.model_pick->probability);
  }
  std::vector<std::string> offered;
  for (const u64 action : options.offered) offered.push_back(gm24_action_text(action, slots));
  // turn_command() looks for "; options " to decide whether to log the line, so a change to that
  // wording must be made there too.
  std::string line =
      fmt::format("{}: {} - {}; {}; options {}", label, gm24_action_text(options.chosen, slots),
                  reason, model, fmt::join(offered, ", "));
  for (const Gm24NotOffered& missing : options.not_offered) {
    line += fmt::format("; not offered: {}", missing.reason);
  }
  return line;
}

}  // namespace velmor::engines
