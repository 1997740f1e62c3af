// A career as replies show it.
#pragma once

#include "practice/career/play.h"

namespace velmor::practice {

// The few facts that the home screen shows.
DynObject trainee_summary(const Career& career);
// The whole state: every reply of a career carries it.
DynValue career_view(const Play& play);

// The start of a scenario's own entry for a facility, with what the scenario adds to it.
DynObject bonus_view(const Play& play, int facility);

std::vector<int> saddles_won(const World& world, const Career& career);
// How far the trainee has come towards a condition of one of her evolutions.
int progress_of(const Career& career, const EvolutionCondition& condition);

}  // namespace velmor::practice
