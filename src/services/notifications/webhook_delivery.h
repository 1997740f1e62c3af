// One delivery of a group of messages to every active target, with the per-minute rate cap,
// retries and the receiver's Retry-After; and the single send beneath it, which chooses the chat
// or the JSON form and writes the body.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/notifications/webhook_sender.h"

namespace velmor::services {

struct SendOutcome {
  bool ok = false;
  std::optional<PostAnswer> answer;
  std::optional<std::string> error;
};

// Whether the address's host is a chat host, so that an "auto" target gets the chat form.
bool webhook_is_chat_host(std::string_view url, const ChatHosts& hosts = {});
// "discord" or "json".
std::string_view webhook_target_format(const NotifyTarget& target, const ChatHosts& hosts);

// Enabled, with an address that is not blank.
std::vector<NotifyTarget> webhook_active_targets(const NotifySettings& settings);
// The trimmed name, else the address's host, else "webhook".
std::string webhook_target_label(const NotifyTarget& target);

// Throws Error when the group's newest message cannot take the merge note.
void webhook_deliver(WebhookSender& sender, const std::vector<WebhookMessage>& messages);
SendOutcome webhook_send_once(const WebhookServices& services, const NotifyTarget& target,
                              const WebhookMessage& message, const NotifySettings& settings,
                              const ChatHosts& hosts);

// JSON text of webhook bodies: ", " and ": ", every code point above 126 as \u.
std::string webhook_json_text(const DynValue& value);

}  // namespace velmor::services
