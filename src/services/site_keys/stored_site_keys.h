// The keys of the outside sites (the community site and the lender search) are sealed at rest,
// like the webhook addresses. A key that the user wrote into config.json in plain reads as it
// stands and is sealed when the program starts.
#pragma once

#include <string>
#include <string_view>

#include "core/settings/settings_store.h"
#include "game/secrets/secret_sealer.h"

namespace velmor::services {

inline constexpr std::string_view kQorvKeySetting = "qorv_api_key";
inline constexpr std::string_view kPlovanaKeySetting = "plovana_api_key";

game::SecretSealer site_key_sealer(UserSeal seal = UserSeal());

// The stored value of a key setting, opened: a plain one as it stands, a sealed one that does not
// open as the empty text. Any value that is not a text comes back unchanged.
DynValue site_key_open(const DynValue& stored, const game::SecretSealer& sealer);

// Seals every key setting that is stored in plain; one that cannot be sealed stays and is logged.
void stored_site_keys_seal(SettingsStore& settings, const game::SecretSealer& sealer);

}  // namespace velmor::services
