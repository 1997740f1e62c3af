#include "engines/scenario/scenario_engine.h"

#include "engines/grand_live/gl_engine.h"
#include "engines/grand_masters/gm_engine.h"

namespace velmor::engines {

EngineList scenario_engines_builtin() { return {grand_live_engine(), grand_masters_engine()}; }

std::shared_ptr<const ScenarioEngine> engine_find(const EngineList& engines, std::string_view key) {
  for (const auto& engine : engines) {
    if (engine->key() == key) return engine;
  }
  return nullptr;
}

}  // namespace velmor::engines
