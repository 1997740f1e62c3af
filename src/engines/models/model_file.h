// A tuned model file (.velmormodel, in the form of model_file_format.h) in the models folder: read
// against the built-in models of the engine runtime, and written sealed under a fresh nonce.
#pragma once

#include <string>
#include <string_view>

#include "engines/common/outcome.h"
#include "engines/models/model_file_format.h"
#include "engines/models/model_manifest.h"
#include "platform/files.h"

namespace velmor::engines {

class EngineRuntime;

// Every failure but the first read names the file: "<file name>: <why>".
Outcome<LoadedModel> model_file_read(EngineRuntime& runtime, const Path& path);
// Writes version 2 through X.velmormodel.tmp; the manifest is stored as it is.
Outcome<Done> model_file_write(EngineRuntime& runtime, const Path& path, const LoadedModel& model);

}  // namespace velmor::engines
