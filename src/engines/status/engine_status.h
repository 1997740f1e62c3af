// What the models page shows of one scenario: whether its learned engine is in the program and
// its base model loads, which engine the user chose and what Roll back returns to, the automatic
// pick, the last career start's pick, and every tuned model file with whether it can play.
#pragma once

#include <optional>
#include <string>

#include "core/value/dyn_value.h"
#include "engines/scenario/scenario_engine.h"
#include "platform/files.h"

namespace velmor::engines {

struct ScenarioEntry {
  std::string key;
  std::string display_name;
  u64 scenario_id = 0;
  bool linked = false;
};

struct StatusContext {
  EngineRuntime& runtime;
  EngineList engines;
  std::optional<EngineSources> sources;
  std::optional<Path> models_folder;
  // The first 16 hexadecimal digits of the SHA-256 of the sources' master.mdb.
  std::optional<std::string> mdb_version;
  bool advanced_rules = false;
};

// Reads and never changes anything; every problem becomes a text inside the status.
DynObject engine_status_json(const StatusContext& context, const ScenarioEntry& row);

// "the rules engine is retired for <Grand Live | Grand Masters | key>: pick a learned engine"
std::string rules_retired_note(std::string_view scenario);

// Whether the scenario is one whose rules engine gave way to its learned engine.
bool rules_retired_for(std::string_view scenario);

}  // namespace velmor::engines
