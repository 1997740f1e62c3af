// The names of scenarios and models, and where a model's file lives:
// <models folder>/<scenario key>/<model id>.velmormodel.
#pragma once

#include <string>
#include <string_view>

#include "engines/common/outcome.h"
#include "platform/files.h"

namespace velmor::engines {

inline constexpr std::string_view kModelExtension = "velmormodel";
inline constexpr std::string_view kEnginesFileName = "engines.json";
inline constexpr std::string_view kModelsFolderName = "models";

// 1 to 96 bytes of ASCII letters, digits, ".", "_" and "-", not beginning with "." and without
// "..": a name that can never lead out of its folder.
bool pack_name_valid(std::string_view name);

// "<quoted key> is not a scenario id" when the key is not a valid name.
Outcome<Done> scenario_key_check(std::string_view scenario);
// Fails with "<quoted id> is not a model id", or the scenario key's text; the id is judged first.
Outcome<Path> model_file_path(const Path& models_folder, std::string_view scenario,
                              std::string_view id);

}  // namespace velmor::engines
