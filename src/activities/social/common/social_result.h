// How every outcome of a social action is told: one record {"at", "kind", "label", "args", "ok",
// "message"} that goes to the visit's results (and so to the account's social_log), to the recent
// feed tagged with the account, and to the log as "<label>: <message>".
#pragma once

#include <string>

#include "activities/social/queue/social_visit_context.h"

namespace velmor::activities {

// "args" is a copy of the action's truthy "args", else {}; the label is the kind's (action_label).
void social_action_result(SocialVisitContext& context, const DynValue& action, bool ok,
                          std::string message);
// A record the caller built: to the feed (tagged) and the visit's results.
void social_result_report(SocialVisitContext& context, DynValue record);

// The record itself, stamped with the visit clock's now.
DynValue social_result_record(const SocialVisitContext& context, const DynValue& action, bool ok,
                              std::string message);

}  // namespace velmor::activities
