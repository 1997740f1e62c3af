#include "core/settings/account_overlay.h"

namespace velmor {
namespace {

struct AccountKey {
  std::string_view name;
  // It names what to run, which means nothing on another account.
  bool is_run_key = false;
};

constexpr AccountKey kAccountSettingsKeys[] = {
    {"selection", true},
    {"last_run_request", true},
    {"last_dailies_request", true},
    {"last_independent_training_request", true},
    {"last_auto_training_request", true},
    {"team_trials_use_parfait"},
    {"team_trials_parfait_item_id"},
    {"team_trials_rp"},
    {"daily_race_focus"},
    {"daily_race_difficulty"},
    {"daily_race_use_parfait"},
    {"legend_race_use_parfait"},
    {"ui2"},
    {"it_delete_blocking_career"},
    {"it_fan_fill"},
    {"it_fan_exclude"},
    {"account_rotation", true},
    {"dailies_between_careers"},
    {"account_looping", true},
};

}  // namespace

DynObject account_settings_capture(const DynValue& settings) {
  DynObject overlay;
  for (const AccountKey& key : kAccountSettingsKeys) {
    if (const DynValue* value = settings.find(key.name)) overlay.set(key.name, *value);
  }
  return overlay;
}

void account_overlay_apply(DynObject& settings, const DynValue& overlay) {
  for (const AccountKey& key : kAccountSettingsKeys) {
    if (const DynValue* value = overlay.find(key.name)) {
      settings.set(key.name, *value);
    } else if (overlay.is_object() || key.is_run_key) {
      settings.remove(key.name);
    }
  }
}

}  // namespace velmor
