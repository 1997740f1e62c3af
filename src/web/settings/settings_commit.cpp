/*
 * Runs route changes through the store's commit and turns a failed save into a thrown refusal.
 */
#include "web/settings/settings_commit.h"

#include "web/http/reply.h"

namespace velmor::web {

void commit_or_refuse(SettingsStore& store, const DynObject& changes, int refusal_status) {
  const auto edit = [&](DynObject& settings) { settings.update(changes); };
  edit_or_refuse(store, edit, refusal_status);
}

void edit_or_refuse(SettingsStore& store, const SettingsEdit& edit, int refusal_status) {
  try {
    // Only SettingsSaveError becomes a Refusal. Any other exception, such as one thrown by the
    // edit, passes through unchanged.
    store.commit(edit);
  } catch (const SettingsSaveError& error) {
    throw Refusal(failure_detail(error.message(), refusal_status));
  }
}

void take_field(DynObject& changes, std::string_view key, const Fields& body,
                std::string_view field) {
  if (body.has(field)) changes.set(key, body[field]);
}

}  // namespace velmor::web
