// The weekly digest: the careers of the last seven days (runs, best grade, fans) and the all-time
// top three, those that entered it this week marked " • NEW".
#pragma once

#include <optional>

#include "core/value/dyn_value.h"

namespace velmor::services {

inline constexpr double kDigestInterval = 604800.0;  // seconds: a week

// The digest message ({"embeds": [...]}), or nothing when no run lies in the week before `now`.
// Throws for a run that is no object, a grade or trainee that is a list or an object, and fans or
// scores that int() refuses.
std::optional<DynValue> leaderboard_build(const DynArray& runs, double now);

}  // namespace velmor::services
