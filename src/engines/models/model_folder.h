// The tuned models of a scenario, one file each in the scenario's folder of the models folder.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engines/models/model_file.h"

namespace velmor::engines {

struct ModelListing {
  std::vector<LoadedModel> models;  // newest first; equal times by the greater id first
  std::vector<std::pair<std::string, std::string>> unreadable;  // (file name, why), folder order
};

// Fails with the name's text, "no model <id> for <scenario>", the reader's text, or
// "<id> is a model for <other>, not <scenario>".
Outcome<LoadedModel> model_load_by_id(EngineRuntime& runtime, const Path& models_folder,
                                      std::string_view scenario, std::string_view id);

// A missing folder lists nothing. Files of the older container version are rewritten in the
// current one on the way, when the built-in model is there to fold them against.
Outcome<ModelListing> models_list(EngineRuntime& runtime, const Path& models_folder,
                                  std::string_view scenario);

// Whether a regular file is there; links are followed.
bool regular_file_at(const Path& path);

}  // namespace velmor::engines
