// How every outcome of a social action is told: one result record {"at", "kind", "label", "args",
// "ok", "message"} in the run's results, a copy tagged with the account in the recent feed, and a
// log line "<label>: <message>".
#pragma once

#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor::activities {

struct SocialVisitContext;

void social_action_result(SocialVisitContext& context, const DynValue& action, bool ok,
                          std::string_view message);
// For a record that a chore builds itself.
void social_result_report(SocialVisitContext& context, DynObject record);

// The short random wait after a game call that changed something.
void human_pause(SocialVisitContext& context);

}  // namespace velmor::activities
