// Keeps an account's Team Trials team at the best team that its veterans can form: as the queued
// "team_autoselect", and as the daily chore. While a battle is held the game keeps the team fixed;
// then the queued action only repairs a race left without a runner, and the chore waits for the
// next game day.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::activities {

struct SocialVisitContext;

// Records every outcome the user should see; a failed game call or a malformed answer throws,
// unrecorded, for the caller's busy and pause rules.
void team_trials_team_pick(SocialVisitContext& context, const DynValue& action, bool chore);

}  // namespace velmor::activities
