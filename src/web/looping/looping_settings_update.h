// How the dashboard changes the looping settings: the body names only what changes, and the whole
// change is refused when any part of the result would not read cleanly. Freeing veterans from the
// box can only be switched on with the digest of a dry run that the preview has just shown.
#pragma once

#include <optional>
#include <string>

#include "core/value/dyn_value.h"

namespace velmor::web {

// The last dry run of the box that the preview showed.
struct DryRun {
  std::string digest;
  i64 at = 0;  // Unix seconds.
};

// The "account_looping" value that `body` makes of the stored one (nothing when none is stored),
// in its normalised form. Throws Refusal with what the user must change.
DynValue looping_settings_merge(const DynValue* stored, const DynValue& body, i64 now,
                                const std::optional<DryRun>& last_dry_run);

}  // namespace velmor::web
