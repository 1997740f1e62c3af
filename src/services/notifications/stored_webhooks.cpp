/*
 * Converts the stored webhook addresses between their sealed and opened forms. Reading and sealing
 * share targets_changed, which rewrites the targets' addresses in a copy of the block, so the
 * caller's value stays as it was. Only stored_webhook_urls_seal writes to the settings store, and
 * only after it has found an address in plain.
 */
#include "services/notifications/stored_webhooks.h"

#include "core/log/log.h"
#include "core/value/value.h"

namespace velmor::services {
namespace {

constexpr std::string_view kEntropy = "velmor/webhook-address";
constexpr Logger kLog("webhooks");

// Applies `change` to each "url" that is a string. A block without a "targets" array comes back as
// an unchanged copy.
template <class Change>
DynValue targets_changed(const DynValue& block, Change&& change) {
  DynValue copy = block;
  DynValue* targets = copy.find("targets");
  if (!targets || !targets->is_array()) return copy;
  for (DynValue& target : *targets->as_array()) {
    DynValue* url = target.find("url");
    if (url && url->is_string()) *url = change(url->text());
  }
  return copy;
}

// An empty address does not count as plain, so an unset one alone causes no write to the store.
bool holds_plain_address(const DynValue& value) {
  return value.is_string() && !value.text().empty() && !game::is_sealed_secret(value.text());
}

}  // namespace

game::SecretSealer webhook_url_sealer(UserSeal seal) {
  return game::SecretSealer(std::move(seal), std::string(kEntropy));
}

WebhookSettingsValues stored_webhook_settings(const DynValue& settings,
                                              const game::SecretSealer& sealer) {
  const auto open = [&](const std::string& stored) {
    return DynValue(sealer.stored_secret_open(stored));
  };
  // A missing key leaves the default of WebhookSettingsValues, and a value of the wrong type is
  // passed on as it is.
  WebhookSettingsValues values;
  if (const DynValue* block = settings.find("webhooks")) {
    values.webhooks = block->is_object() ? targets_changed(*block, open) : *block;
  }
  if (const DynValue* enabled = settings.find("discord_webhook_enabled")) {
    values.discord_webhook_enabled = *enabled;
  }
  if (const DynValue* url = settings.find("discord_webhook_url")) {
    values.discord_webhook_url = url->is_string() ? open(url->text()) : *url;
  }
  return values;
}

// An address that is already sealed is returned as it is, so sealing a block twice does not wrap
// it twice.
std::string webhook_url_sealed(std::string_view url, const game::SecretSealer& sealer) {
  return game::is_sealed_secret(url) ? std::string(url) : sealer.seal(url);
}

DynValue webhook_block_sealed(const DynValue& block, const game::SecretSealer& sealer) {
  return targets_changed(block,
                         [&](const std::string& url) { return webhook_url_sealed(url, sealer); });
}

void stored_webhook_urls_seal(SettingsStore& settings, const game::SecretSealer& sealer) {
  // `value` refers into the snapshot, which must therefore live until the end of the method.
  const SettingsSnapshot snapshot = settings.snapshot();
  const DynValue& value = *snapshot;
  bool plain = holds_plain_address(value["discord_webhook_url"]);
  for (const DynValue& target : value["webhooks"]["targets"].items()) {
    plain = plain || holds_plain_address(target["url"]);
  }
  if (!plain) return;
  // Each value is sealed before set is called, so a failed seal leaves that setting as it was and
  // skips what follows.
  try {
    if (value["webhooks"].is_object()) {
      settings.set("webhooks", webhook_block_sealed(value["webhooks"], sealer));
    }
    if (holds_plain_address(value["discord_webhook_url"])) {
      settings.set("discord_webhook_url",
                   webhook_url_sealed(value["discord_webhook_url"].text(), sealer));
    }
  } catch (const Error& error) {
    kLog.warn("the webhook addresses could not be sealed: {}", error.message());
  }
}

}  // namespace velmor::services
