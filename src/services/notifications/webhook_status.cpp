/*
 * Builds one status object from the sender's counters and the given settings, changing neither.
 */
#include "services/notifications/webhook_status.h"

#include <cmath>

#include "services/notifications/webhook_delivery.h"

namespace velmor::services {

DynObject webhook_status(const WebhookSender& sender, const NotifySettings& settings) {
  // The length and the counters are read under separate locks, so a message handled in between can
  // make them differ slightly. Stop entries are left out, though the queue's limit counts them.
  const size_t queued = sender.queued();
  const WebhookStats stats = sender.stats();
  DynArray targets;
  // Disabled targets and those without an address are listed too.
  for (const NotifyTarget& target : settings.targets) {
    targets.emplace_back(DynObject{{"name", webhook_target_label(target)},
                                   {"format", webhook_target_format(target, sender.chat_hosts())},
                                   {"enabled", target.enabled}});
  }
  return {{"last_ok", stats.last_ok},
          {"last_message", stats.last_message},
          {"last_at", std::isfinite(stats.last_at) ? DynValue(stats.last_at) : DynValue()},
          {"delivered", stats.delivered},
          {"failed", stats.failed},
          {"coalesced", stats.coalesced},
          {"dropped_rate", stats.dropped_rate},
          {"dropped_queue", stats.dropped_queue},
          {"permanent_failures", stats.permanent_failures},
          {"undelivered_careers", stats.undelivered_careers},
          {"queue", queued},
          {"queue_limit", kWebhookQueueLimit},
          {"rate_per_minute", settings.rate_per_minute},
          {"targets", std::move(targets)}};
}

}  // namespace velmor::services
