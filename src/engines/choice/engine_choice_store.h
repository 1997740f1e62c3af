// engines.json at the top of the models folder: per scenario the chosen engine and the one it
// replaced ("previous"), the last engine that a career start picked ("last_pick"), and two members
// that only the user writes: "auto_pick" and "advanced_rules".
//
// Every change reads the file, changes one member and writes it whole, under the process's one
// lock, so that the dashboard and a career start never undo each other's change. A file that is
// there but cannot be used reads as empty, and is never written over.
#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "core/value/dyn_value.h"
#include "engines/common/outcome.h"
#include "engines/scenario/engine_choice.h"
#include "platform/files.h"

namespace velmor::engines {

class EngineRuntime;

struct EnginesDocument {
  DynObject members;
  // Why a file that is there could not be used: "<path> is not JSON (...)" and the like.
  std::optional<std::string> fault;
};

class EngineChoiceStore {
 public:
  // The runtime opens pack models and holds the process's lock of the file.
  EngineChoiceStore(EngineRuntime& runtime, Path models_folder);

  const Path& models_folder() const { return models_folder_; }
  Path file_path() const;

  // The members; a missing or unusable file reads as none, the latter with its fault.
  EnginesDocument document() const;
  DynObject engines_state_read() const { return document().members; }

  // The scenario's member read as a choice (rules when it is none), else the default.
  EngineChoice engine_choice_get(std::string_view scenario, const EngineChoice& fallback) const;
  std::optional<EngineChoice> engine_previous(std::string_view scenario) const;
  std::optional<DynValue> last_pick_get(std::string_view scenario) const;
  // Only a JSON true turns advanced rules on; the automatic pick is on unless it is a JSON false.
  bool advanced_rules() const;
  bool auto_pick(std::string_view scenario) const;

  // Makes `choice` current and the choice it replaces, or the fallback for a scenario without
  // one, previous. A pack must open.
  Outcome<Done> engine_select(std::string_view scenario, const EngineChoice& choice,
                              const EngineChoice& fallback);
  // Stores a career start's pick when it differs from the stored one.
  Outcome<Done> last_pick_record(std::string_view scenario, const DynValue& record);
  // Removes a model's file unless the scenario plays it or would return to it.
  Outcome<Done> model_delete(std::string_view scenario, std::string_view id) const;

 private:
  Outcome<Done> engines_state_write(const DynObject& members) const;
  // The members to change, or why the file must not be written over.
  Outcome<DynObject> read_for_change() const;

  EngineRuntime& runtime_;
  Path models_folder_;
};

// engines.json's layout: two-space indentation, ": " after keys, no line break at the end.
std::string engines_file_text(const DynObject& members);

}  // namespace velmor::engines
