#include "activities/dailies/free_pull_settings.h"

#include "core/value/value.h"

namespace velmor::activities {
namespace {

bool flag_or(const DynValue& settings, std::string_view key, bool fallback) {
  if (!settings.is_object() || !settings.as_object()->contains(key)) return fallback;
  return settings[key].truthy();
}

}  // namespace

FreePullSettings free_pull_settings_read(const DynValue& settings) {
  FreePullSettings read{.free_pulls = flag_or(settings, "free_pulls", true),
                        .event_chores = flag_or(settings, "event_chores", true),
                        .event_spin_all = flag_or(settings, "event_spin_all", false)};
  if (const DynArray* off = settings["free_pulls_off"].as_array()) {
    for (const DynValue& banner : *off) {
      if (!banner.is_int()) continue;
      if (const auto id = banner.as_int(); id && *id >= 1) read.free_pulls_off.push_back(*id);
    }
  }
  return read;
}

}  // namespace velmor::activities
