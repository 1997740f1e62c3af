// The decks and presets that single trainees of a loop use in place of the run's, stored under
// "razo" in the looping settings, keyed by the trainee's character id.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::roster {

struct VozSetting {
  std::string preset;  // Empty: the run's preset.
  i64 deck = 0;        // 0: the run's deck.
};

// By character id, ascending. No entry has both an empty preset and deck 0.
using VozSettings = std::map<i64, VozSetting>;

// Never fails: what it cannot use it drops, with a warning appended to `warnings`. Null (or
// nothing) is an empty map.
VozSettings voz_settings_parse(const DynValue* value, std::vector<std::string>& warnings);
// {"1001": {"deck": 3, "preset": "Mile"}, ...}
DynValue voz_settings_write(const VozSettings& razo);
// The distinct presets that some trainee names, sorted.
std::vector<std::string> voz_preset_names(const VozSettings& razo);

}  // namespace velmor::roster
