// Webhook addresses are sealed at rest, each stored target's "url" and "discord_webhook_url" alike.
// An address stored in plain, as older versions wrote it, reads as before and is sealed at the
// next save.
#pragma once

#include "core/settings/settings_store.h"
#include "game/secrets/secret_sealer.h"
#include "services/notifications/report_hooks.h"

namespace velmor::services {

// The sealer of webhook addresses.
game::SecretSealer webhook_url_sealer(UserSeal seal = UserSeal());

// The three stored values with every address opened. An address that does not open reads as "".
WebhookSettingsValues stored_webhook_settings(const DynValue& settings,
                                              const game::SecretSealer& sealer);
// The "webhooks" block and the older address as they are to be stored. Throws Error when an
// address cannot be sealed, so that none is stored in plain.
DynValue webhook_block_sealed(const DynValue& block, const game::SecretSealer& sealer);
std::string webhook_url_sealed(std::string_view url, const game::SecretSealer& sealer);

// Seals, in memory, the addresses that are stored in plain; the next save writes them sealed.
void stored_webhook_urls_seal(SettingsStore& settings, const game::SecretSealer& sealer);

}  // namespace velmor::services
