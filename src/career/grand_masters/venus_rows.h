// In Grand Masters the goddesses add to a command's gains, in a list of their own. The rules want
// to see the sum; a learned engine wants the list as the game sent it.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::career {

// Adds the goddesses' rows into the command list. It marks what it has done, and so adds them once
// however often it runs.
void gm_command_fold(DynValue& data);

// A copy of the reply with that undone. Never fails.
DynValue venus_reply_unfold(DynValue data);

}  // namespace velmor::career
