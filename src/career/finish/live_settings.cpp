/*
 * Takes the preset from the hook whole when it holds the key, and otherwise the run's settings
 * whole, without merging the two.
 */
#include "career/finish/live_settings.h"

#include "career/runner/career_runner.h"
#include "core/error.h"

namespace velmor::career {

DynValue live_settings_with(const CareerRunner& runner, std::string_view key) {
  if (runner.hooks.current_preset) {
    auto preset = attempt(runner.hooks.current_preset);
    if (preset && preset->contains(key)) return std::move(*preset);
  }
  return runner.career.settings;
}

}  // namespace velmor::career
