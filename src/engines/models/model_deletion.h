// Deleting tuned model files from the models page: one by its id, or every one of a scenario that
// nothing needs, with a dry run that only tells. The scenario's current model, the one Roll back
// returns to and the one the running career plays are kept.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "core/value/dyn_value.h"
#include "platform/files.h"

namespace velmor::engines {

class EngineRuntime;

// A refusal of the models page: its status and text.
struct ModelRefusal {
  int status = 400;
  std::string text;
};
using DeletionResult = std::variant<DynValue, ModelRefusal>;

std::optional<std::string> model_delete_guard(EngineRuntime& runtime, const Path& models_folder,
                                              std::string_view scenario, std::string_view id,
                                              const std::optional<std::string>& running_id);
// The tuned model of the running career, from its last pick.
std::optional<std::string> running_model_id(EngineRuntime& runtime, const Path& models_folder,
                                            std::string_view scenario, bool career_running);

// {"scenario", "id"} -> {"scenario", "deleted"}.
DeletionResult model_delete_request(EngineRuntime& runtime, const Path& models_folder,
                                    const DynValue& body, bool career_running);
// {"scenario", "dry_run"} -> {"scenario", "dry_run", "deleted", "kept", "failed"}.
DeletionResult models_delete_unused(EngineRuntime& runtime, const Path& models_folder,
                                    const DynValue& body, bool career_running);

}  // namespace velmor::engines
