// When the current career began. The settings keep it, so a resumed career's time goes on.
#pragma once

#include <optional>

namespace velmor {
class SettingsStore;
}

namespace velmor::career {

// Nothing while no clock runs, or when the stored one cannot be read.
std::optional<double> career_clock_started_at(const SettingsStore& settings);
// Without `restart` a running clock is kept. Answers when it started.
double career_clock_start(SettingsStore& settings, double now, bool restart);
void career_clock_reset(SettingsStore& settings);

}  // namespace velmor::career
