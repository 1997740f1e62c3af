// The build that the last install replaced, kept beside the program so that one press goes back to
// it: whether it is there and usable, and which version it is.
#pragma once

#include "core/value/dyn_value.h"
#include "services/update/update_context.h"

namespace velmor::services {

// A kept build smaller than this is not a whole program.
inline constexpr u64 kKeptProgramLeast = u64{5} << 20;

// {"available", "version", "reason"}: the kept build's version when it is usable, else why not.
// Never throws.
DynValue previous_version_status(const UpdateContext& context);

}  // namespace velmor::services
