/*
 * Strips and lower-cases the preset's engine name before comparing it, so " Eclipse " selects
 * Eclipse, and whatever matches neither known name falls through to V2.
 */
#include "roster/presets/training_engine.h"

#include "core/value/value.h"

namespace velmor::roster {

TrainingEngine training_engine_of(const DynValue& preset) {
  const std::string name = to_lower(py_str_stripped(preset.get("training_engine")));
  if (name == kEclipseEngine) return TrainingEngine::Eclipse;
  return name == "galaxy" ? TrainingEngine::Galaxy : TrainingEngine::V2;
}

bool training_engine_matches(const DynValue& preset) {
  return training_engine_of(preset) == TrainingEngine::Eclipse;
}

}  // namespace velmor::roster
