// The weekly schedule's alerts as chat messages: one embed coloured by its level, under the
// "schedule" event.
#pragma once

#include <string>
#include <string_view>

#include "services/notifications/notifier.h"

namespace velmor::services {

// Level 0 error, 1 warn, 2 info. An empty text when it was handed on (queued or not), else why it
// could not be.
std::string schedule_alert_send(Notifier& notifier, std::string_view title, std::string_view detail,
                                int level);

}  // namespace velmor::services
