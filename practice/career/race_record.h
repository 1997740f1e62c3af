// What a career race leaves behind for the player to read: the race scenario's bytes, one result
// record a gate, each with the finish order, the finish time and the skills the runner activated.
#pragma once

#include <string>
#include <vector>

#include "practice/career/play.h"

namespace velmor::practice {

// Whether one of the trainee's skills works in a race of that division in her running style.
bool skill_fires(const Play& play, const Skill& skill, int division);
// The trainee's skills that fire in the race she is running, in the order she learned them.
std::vector<int> activated_skills(const Play& play);

// Finish times by gate, in 1/10000 s, from the efforts that decided the order: the best effort
// runs the course at the fastest pace, the others slower in proportion.
std::vector<int> finish_times(const std::vector<int>& efforts, int meters);

// A finish time as the record holds it: seconds, as a 32-bit float.
float recorded_seconds(int time);

// Base64 of the gzipped scenario bytes of the race just run.
std::string race_scenario_of(const Play& play);

}  // namespace velmor::practice
