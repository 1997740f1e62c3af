// How a route changes the settings: all of its fields or none, and never with a false "success".
#pragma once

#include <string_view>

#include "core/settings/settings_store.h"
#include "web/validation/fields.h"

namespace velmor::web {

// Sets these members and saves. When config.json cannot be written nothing changes, and the route
// answers {"success": false, "detail": ...} with `refusal_status`.
void commit_or_refuse(SettingsStore& store, const DynObject& changes, int refusal_status = 200);
// Likewise, for a change that depends on what is stored.
void edit_or_refuse(SettingsStore& store, const SettingsEdit& edit, int refusal_status = 200);

// Takes a field of the body into the changes under `key`, unless it is null.
void take_field(DynObject& changes, std::string_view key, const Fields& body,
                std::string_view field);

}  // namespace velmor::web
