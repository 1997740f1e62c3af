// The bytes of a tuned model file (.velmormodel): "VELMORMODEL2\n", the manifest's length (u64
// LE), the manifest as compact JSON, then a 12-byte nonce, the SHA-256 of the built-in model that
// the payload was folded against, and the folded payload sealed with the model files' key; the
// magic, the manifest and that hash are its associated data. The older "VELMORMODEL1\n" holds the
// plain payload after the manifest; it is read, and never written.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engines/common/outcome.h"
#include "engines/models/model_manifest.h"

namespace velmor::engines {

inline constexpr std::string_view kModelMagicV1 = "VELMORMODEL1\n";
inline constexpr std::string_view kModelMagicV2 = "VELMORMODEL2\n";

// The built-in model of a scenario, which its tunes are folded against; or why there is none.
using BuiltinModelOf =
    std::function<Outcome<std::shared_ptr<const std::string>>(std::string_view scenario)>;

// The model that the bytes hold, or why they hold none.
Outcome<LoadedModel> model_bytes_read(std::string_view bytes, const BuiltinModelOf& builtin_of);
// Version 2 around a manifest as it is stored, a payload already folded against the built-in model
// whose SHA-256 is `base_hash`, and a nonce used for nothing else; or why it cannot be sealed.
Outcome<std::string> model_bytes_write(std::string_view manifest, std::string_view nonce,
                                       std::string_view base_hash, std::string_view folded);

std::string model_aad_build(std::string_view manifest, std::string_view base_hash);
// The manifest as the file stores it and as its content hash rebuilds it.
std::string manifest_compact_text(const DynValue& manifest);

}  // namespace velmor::engines
