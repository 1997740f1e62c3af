// The notices of the career loop that the user has to act on: a sign-in that needs them, and a
// stuck career that was deleted so that the loop could go on.
#pragma once

#include <string_view>

#include "core/value/dyn_value.h"
#include "services/notifications/notifier.h"

namespace velmor::services {

// {"content": <text>} for "needs_attention", with the account identifiers masked. Throws Error
// when it cannot be queued.
void needs_attention_send(Notifier& notifier, std::string_view text);

// "🚧 Career Abandoned — loop continues": why, and the career's last log lines. Throws Error when
// it cannot be queued.
void career_abandoned_send(Notifier& notifier, std::string_view reason, const DynValue& state);
// The embed of that notice.
DynObject career_abandoned_embed(const ReportHooks& host, std::string_view reason,
                                 const DynValue& state);

}  // namespace velmor::services
