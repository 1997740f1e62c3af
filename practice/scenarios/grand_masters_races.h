// What a Grand Masters race pays: fans by the margin of the result and the skills that fired,
// stats and skill points by the reward cell of the race's kind, grade and place, and what running
// three races in a row or more costs.
#pragma once

#include <array>
#include <optional>

#include "practice/state/career_state.h"

namespace velmor::practice {

// The margin class, 0 to 4: how many of the edges the gap of the run passes. A winner's gap is her
// lead over the second, anyone else's the time behind the winner, as the replay shows the times.
int margin_class(const Running& running);
// The activation band, 0 to 4, of that many skills fired: none, 1-3, 4-6, 7-9, 10 or more.
int activation_band(int activations);
// The fans of a place whose fans are `base`: the margin class and the activation band add their
// percent, and the fan bonus raises the whole, rounded at a hundred thousand and a million.
int grand_masters_fans(int base, int place, int margin, int band, int fan_bonus);

struct RaceRewardCell {
  int stats_raised = 0;  // how many of the five stats, drawn at random
  int amount = 0;        // for each of them
  int skill_points = 0;
};
// The reward of a goal race or an optional one, of a grade and a place.
RaceRewardCell race_reward_cell(bool goal, int grade, int place);
// A stat amount or skill points raised by the race bonus (percent), and by 35% more while the red
// goddess's window is open. An amount of 0 or 1 stays as it is.
int race_bonus_applied(int value, int race_bonus, bool red_window);

// The cost of a race that is no goal, run `streak` turns in a row with this one.
struct RacePenalty {
  bool happens = false;
  bool severe = false;         // three stats lose 10 each
  std::array<int, 3> stats{};  // three different stats
  bool mood_drop = false;
};
RacePenalty race_penalty(int streak, Dice& dice);

}  // namespace velmor::practice
