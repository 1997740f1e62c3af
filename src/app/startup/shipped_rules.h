// The checks that this build, and its settings, keep to what it shipped with.
#pragma once

#include <optional>
#include <string>

#include "app/payload/payload.h"
#include "core/settings/settings_store.h"

namespace velmor::accounts {
class GameAccountStore;
}

namespace velmor::app {

// Why this build must not start: its dashboard or its delays were changed.
std::optional<std::string> changed_build_refusal(const Path& program_folder,
                                                 const PayloadDescriptor& payload);

// Says which of the settings and accounts are overruled. The floors themselves are applied where
// they are used.
void shipped_rules_check(const LoadedSettings& loaded, const accounts::GameAccountStore& accounts);

// Seals a config.json that was found plain or changed.
void config_seal_at_start(const LoadedSettings& loaded, SettingsStore& store);

}  // namespace velmor::app
