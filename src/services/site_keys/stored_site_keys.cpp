/*
 * Seals the key settings in place and opens their stored values again, both with a sealer that the
 * caller gets from site_key_sealer and passes in.
 */
#include "services/site_keys/stored_site_keys.h"

#include "core/log/log.h"

namespace velmor::services {
namespace {

// Goes into each sealer made here, so that sealing and opening work with the same text.
constexpr std::string_view kEntropy = "velmor/site-key";
constexpr std::string_view kKeySettings[] = {kQorvKeySetting, kPlovanaKeySetting};
constexpr Logger kLog("site_keys");

}  // namespace

game::SecretSealer site_key_sealer(UserSeal seal) {
  return game::SecretSealer(std::move(seal), std::string(kEntropy));
}

DynValue site_key_open(const DynValue& stored, const game::SecretSealer& sealer) {
  if (!stored.is_string()) return stored;
  return sealer.stored_secret_open(stored.text());
}

void stored_site_keys_seal(SettingsStore& settings, const game::SecretSealer& sealer) {
  const SettingsSnapshot snapshot = settings.snapshot();
  for (const std::string_view key : kKeySettings) {
    const DynValue& value = (*snapshot)[key];
    // Passing over sealed values makes the call repeatable: a key is not sealed a second time.
    if (!value.is_string() || value.text().empty() || game::is_sealed_secret(value.text()))
      continue;
    try {
      settings.set(key, sealer.seal(value.text()));
    } catch (const Error& error) {
      // The log names the setting but not its value, and the loop goes on to the next key.
      kLog.warn("the setting {} could not be sealed: {}", key, error.message());
    }
  }
}

}  // namespace velmor::services
