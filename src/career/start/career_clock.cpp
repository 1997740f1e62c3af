/*
 * Keeps one start time under a single settings key and saves the settings after each change, so
 * that the time outlives the process.
 */
#include "career/start/career_clock.h"

#include "core/settings/settings_store.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

constexpr std::string_view kSetting = "career_clock";

}  // namespace

std::optional<double> career_clock_started_at(const SettingsStore& settings) {
  const double started_at = try_float(settings.get(kSetting)["started_at"]).value_or(0);
  // A stored 0 counts as no clock, just like a missing or unreadable value.
  if (!DynValue(started_at).truthy()) return std::nullopt;
  return started_at;
}

double career_clock_start(SettingsStore& settings, double now, bool restart) {
  if (const DynValue clock = settings.get(kSetting); !restart && clock["started_at"].truthy()) {
    return py_float(clock["started_at"]);
  }
  settings.set(kSetting, DynObject{{"started_at", now}});
  settings.save();
  return now;
}

void career_clock_reset(SettingsStore& settings) {
  // An already empty clock needs no second save.
  if (!settings.get(kSetting).truthy()) return;
  settings.set(kSetting, DynObject{});
  settings.save();
}

}  // namespace velmor::career
