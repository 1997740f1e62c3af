// The dashboard's webhook test: one test message posted at once to every active target, or to an
// address that the user typed and has not saved, with what each endpoint answered and the
// settings that would still keep career reports from being sent. It bypasses the queue, the
// statistics and the retries.
#pragma once

#include <string>
#include <string_view>

#include "services/notifications/notifier.h"

namespace velmor::services {

struct WebhookTestFacts {
  std::string version;
  std::string profile_name;
  Path logo_file;  // "public/webhook-logo.png" of the dashboard's files
};

// The reply object. Throws Error when the settings cannot be read.
DynObject webhook_test_send(const WebhookTestFacts& facts, Notifier& notifier,
                            std::string_view url);

}  // namespace velmor::services
