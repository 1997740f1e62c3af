// The strongest Team Trials team that an account's veterans can field.
#pragma once

#include <array>

#include "roster/team_trials/runner_score.h"

namespace velmor::roster {

inline constexpr i64 kRunnersPerRace = 3;

// A place as the team-edit request names it. An empty one has no veteran and no style.
struct TeamSlot {
  i64 distance_type = 0;
  i64 member_id = 0;
  i64 trained_chara_id = 0;
  i64 running_style = 0;
};

struct TeamMember : TeamSlot {
  i64 card_id = 0;
  i128 score = 0;
};

// Both lists go by race, and within a race from the best runner down.
struct TeamTrialsTeam {
  i128 total_points = 0;
  std::array<TeamSlot, kTeamRaces * kRunnersPerRace> slots;
  std::vector<TeamMember> members;
  bool complete = false;  // Every race has a runner.
};

// No character runs twice. A runner for every race comes before the total of points. Classes 1 and
// 2 field that many runners per race, all others three.
TeamTrialsTeam team_trials_team_choose(const DynArray& veterans, const DynValue& team_class);

}  // namespace velmor::roster
