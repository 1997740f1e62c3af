// The dashboard's view of the delivery queue: its counters, its length and the targets of the
// settings just read, each with the form it gets.
#pragma once

#include "services/notifications/webhook_sender.h"

namespace velmor::services {

DynObject webhook_status(const WebhookSender& sender, const NotifySettings& settings);

}  // namespace velmor::services
