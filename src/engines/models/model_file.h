// The tuned model file (.velmormodel): "VELMORMODEL2\n", the manifest's length (u64 LE), the
// manifest as compact JSON, then a 12-byte nonce, the SHA-256 of the built-in model that the
// payload was folded against, and the folded payload sealed with the model files' key; the
// magic, the manifest and that hash are its associated data. The older "VELMORMODEL1\n" holds the
// plain payload after the manifest; it is read, and never written.
#pragma once

#include <string>
#include <string_view>

#include "engines/common/outcome.h"
#include "engines/models/model_manifest.h"
#include "platform/files.h"

namespace velmor::engines {

class EngineRuntime;

inline constexpr std::string_view kModelMagicV1 = "VELMORMODEL1\n";
inline constexpr std::string_view kModelMagicV2 = "VELMORMODEL2\n";

// Every failure but the first read names the file: "<file name>: <why>".
Outcome<LoadedModel> model_file_read(EngineRuntime& runtime, const Path& path);
// Writes version 2 through X.velmormodel.tmp; the manifest is stored as it is.
Outcome<Done> model_file_write(EngineRuntime& runtime, const Path& path, const LoadedModel& model);

std::string model_aad_build(std::string_view manifest, std::string_view base_hash);
// The manifest as the file stores it and as its content hash rebuilds it.
std::string manifest_compact_text(const DynValue& manifest);

}  // namespace velmor::engines
