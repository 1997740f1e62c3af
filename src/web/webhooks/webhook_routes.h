// The dashboard's webhook routes: the Webhooks settings with their status, the event choices, the
// older single Discord webhook, and the test that posts to each endpoint at once. Stored addresses
// never leave in plain, and are sealed at rest.
#pragma once

#include <memory>

#include "core/settings/settings_store.h"
#include "game/secrets/secret_sealer.h"
#include "services/notifications/notifier.h"
#include "services/notifications/webhook_test.h"

namespace velmor::web {

class RouteTable;

struct WebhookRoutesContext {
  SettingsStore& settings;
  game::SecretSealer sealer;
  std::shared_ptr<services::Notifier> notifier;
  services::WebhookTestFacts test_facts;
};

void add_webhook_routes(RouteTable& table, WebhookRoutesContext context);

}  // namespace velmor::web
