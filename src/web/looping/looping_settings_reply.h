// The one reply that shows the looping settings to the dashboard: the settings in their stored
// form, where they came from, a summary, the reader's warnings, the modes and the limits of the
// form. The looping settings routes and the loop's reset answer with it.
#pragma once

#include "core/value/dyn_value.h"
#include "roster/looping/succession_settings.h"

namespace velmor::web {

// How long a dry run of the box stays good for arming its freeing, in seconds.
inline constexpr i64 kDryRunFreshSeconds = 600;

// The record as looping_settings_read gives it.
DynValue looping_settings_reply(const roster::SuccessionSettings& settings);

}  // namespace velmor::web
