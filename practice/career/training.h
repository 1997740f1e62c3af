// The five training facilities: who is there, what they give and when they fail.
#pragma once

#include "practice/career/play.h"

namespace velmor::practice {

constexpr int kUsesPerFacilityLevel = 4;

// The camp has command ids of its own.
constexpr int kFirstCampCommand = 601;
int training_command(const Career& career, int facility);
int facility_level(const Career& career, int facility);
// Whether the partner makes this a friendship training.
bool is_friendship(const Play& play, const Partner& partner);

// Without the scenario's bonus.
Yield training_yield(const Play& play, int facility);
// As the home command shows it: in Grand Masters each stat's gain as she takes it, past 1200 at
// half and up to the cap.
Yield shown_yield(const Play& play, int facility);
int failure_rate(const Play& play, int facility);

void place_partners(Play& play);
// False when the training failed.
bool train(Play& play, int facility);
void take_hint(Play& play, const Partner& partner);

// A list of {target_type, value}.
DynValue yield_view(const Yield& yield);

}  // namespace velmor::practice
