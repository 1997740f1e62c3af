// What a veteran is worth in a Team Trials race. Veterans here are the game's own records.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::roster {

// A race's distance_type counts from 1: sprint, mile, medium, long, and the mile on dirt.
inline constexpr i64 kTeamRaces = 5;
inline constexpr i64 kRunningStyles = 4;

struct TeamCandidate {
  const DynValue* record = nullptr;
  i64 trained_chara_id = 0;
  i64 card_id = 0;
  i64 rank_score = 0;  // Never negative.
};

// The veterans that may run, each once, in order. They point into the list.
std::vector<TeamCandidate> team_candidates(const DynArray& veterans);

// The rank score, scaled by the aptitudes for the race's distance and ground and for the style.
i128 team_runner_score(const TeamCandidate& runner, i64 distance_type, i64 running_style);

// The points of the team that is set now, each member in the style that it was given.
i128 current_team_score(const DynArray& members, const DynArray& veterans);
bool team_covers_all_races(const DynArray& members);

}  // namespace velmor::roster
