// The game side of one queued social action: the handler of its kind, with the club role checks,
// the game calls and the results that the user sees.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::activities {

struct SocialVisitContext;

enum class ActionOutcome {
  Done,         // Every outcome is recorded, refusals by the program's own checks included.
  UnknownKind,  // Nothing ran and nothing is recorded.
};

// A failed game call or a malformed argument or answer throws, unrecorded, for the runner's rules.
ActionOutcome social_action_exec(SocialVisitContext& context, const DynValue& action,
                                 const DynValue& args);

}  // namespace velmor::activities
