// The one way into the delivery queue: the master switch, the usable targets and the event choice
// decide whether a message goes at all; the queue stays within its bound; mentions are added.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/notifications/webhook_sender.h"

namespace velmor::services {

struct WebhookRequest {
  std::vector<WebhookAttachment> files;
  std::string title;
  std::optional<std::string> event;  // nothing: the report's "event"
  std::optional<DynValue> payload;
  std::optional<DynValue> report;
  bool alert = false;
  std::optional<bool> mention;  // nothing: only "needs_attention" pings
};

// Whether the message was queued. Never throws.
bool webhook_enqueue(WebhookSender& sender, std::shared_ptr<const NotifySettings> settings,
                     WebhookRequest request);

}  // namespace velmor::services
