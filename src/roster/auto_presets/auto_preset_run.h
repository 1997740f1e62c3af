// Builds and saves the AUTO presets of some trainees. A hand-made preset is never overwritten.
#pragma once

#include <string>
#include <vector>

#include "core/sync/guarded.h"
#include "roster/auto_presets/auto_preset_context.h"

namespace velmor::roster {

class AutoPresetParents;
class PresetStore;

struct AutoPresetSelection {
  DynValue card_id;
  DynValue distance{};  // A blank one is chosen from her aptitudes.
};

struct AutoPresetGroup {
  i64 scenario;
  std::vector<AutoPresetSelection> selections;
};

// Of the run under way, or else of the last one.
struct AutoPresetProgress {
  bool active = false;
  size_t done = 0;  // The builds that have begun.
  size_t total = 0;
  std::string current{};
  std::string phase = "idle";
};

// An entry for each selection, in one of the three.
struct AutoPresetResults {
  DynArray created;
  DynArray updated;
  DynArray skipped;
};

struct AutoPresetRun {
  const AutoPresetContext& context;
  const DynValue& distance_priority;
  PresetStore& presets;
  AutoPresetParents& parents;
  Guarded<AutoPresetProgress>& progress;
  AutoPresetResults results{};
};

// Adds to the run's results. After an error the presets built until then stay saved.
void auto_preset_run(AutoPresetRun& run, const AutoPresetGroup& group);

// What rebuilds the AUTO presets among these, by scenario. Each keeps the distance of its deck.
std::vector<AutoPresetGroup> auto_preset_groups(const DynArray& presets);

}  // namespace velmor::roster
