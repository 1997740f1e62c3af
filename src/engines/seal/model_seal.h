// The one seal of the learned engines: ChaCha20-Poly1305 (RFC 8439) under a key that is built
// when needed and never kept. Key index 0 seals tuned model files, so that a file written on one
// computer opens on another; key index 1 seals what the build carries inside the program.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engines/common/outcome.h"
#include "platform/types.h"

namespace velmor::engines {

enum class SealKey : u8 { ModelFiles = 0, Embedded = 1 };

inline constexpr size_t kSealNonceSize = 12;
inline constexpr size_t kSealTagSize = 16;

inline constexpr std::string_view kModelDoesNotUnlock =
    "the model file was changed or damaged (it does not unlock)";

// A deployment may set the key of the model files in this variable; the build's own derivation
// holds otherwise. The embedded items' key is always the build's.
inline constexpr std::string_view kModelKeyVariable = "VELMOR_MODEL_KEY";

// 32 bytes.
std::string model_key_build(SealKey key);

// `sealed` is the cipher text followed by its tag. Fails with kModelDoesNotUnlock.
Outcome<std::string> aead_open(SealKey key, std::string_view nonce, std::string_view associated,
                               std::string_view sealed);
std::string aead_seal(SealKey key, std::string_view nonce, std::string_view associated,
                      std::string_view plain);

// nonce | cipher text | tag, with the label as associated data.
std::string embedded_seal(std::string_view plain, std::string_view label, std::string_view nonce);
// The plain bytes, or "the embedded <label> is damaged".
Outcome<std::string> embedded_unlock(std::string_view item, std::string_view label);

}  // namespace velmor::engines
