// The signed manifest that every release carries beside its downloads, "Velmor.manifest.json": the
// release's version, the file to install, its size and SHA-256, and an Ed25519 signature by the
// release key over a canonical text of all the other members.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor::services {

inline constexpr std::string_view kManifestAssetName = "Velmor.manifest.json";

// Whether the manifest carries its required members and a signature that verifies under the key
// (64 hexadecimal digits). Never throws: every fault answers false, and the caller words it.
bool manifest_entry_verify(const DynValue& manifest, std::string_view key_text);

// The 32 bytes of the public key, when the text is 64 hexadecimal digits of a curve point.
std::optional<std::string> release_key_parse(std::string_view key_text);

}  // namespace velmor::services
