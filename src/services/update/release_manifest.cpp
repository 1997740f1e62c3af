/*
 * Decides whether a release manifest carries a valid Ed25519 signature by the given key.
 * manifest_entry_verify checks the cheap things first, the required members and the shapes of
 * signature and key, and runs the verification last; whatever fails on the way answers false.
 */
#include "services/update/release_manifest.h"

#include <array>

#include "core/crypto/signatures.h"
#include "core/error.h"
#include "core/signing/release_signing.h"
#include "core/text/encoding.h"
#include "core/text/text.h"

namespace velmor::services {
namespace {

constexpr size_t kKeyDigits = 64;
constexpr size_t kKeyBytes = 32;
constexpr size_t kSignatureBytes = 64;
constexpr std::array<std::string_view, 4> kRequiredMembers = {"version", "asset", "size", "sha256"};

bool is_ascii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) > 0x7F) return false;
  }
  return true;
}

// The decoded signature must be exactly 64 bytes, which is 88 base64 characters with padding;
// other lengths never reach the verification.
std::optional<std::string> signature_bytes(const DynValue& manifest) {
  const DynValue* signature = manifest.find("signature");
  if (!signature || !signature->is_string() || signature->text().empty() ||
      !is_ascii(signature->text())) {
    return std::nullopt;
  }
  try {
    std::string bytes = base64_decode_lenient(signature->text(), /*strict=*/true);
    if (bytes.size() != kSignatureBytes) return std::nullopt;
    return bytes;
  } catch (const Error&) {
    return std::nullopt;
  }
}

}  // namespace

std::optional<std::string> release_key_parse(std::string_view key_text) {
  // Hex takes two digits a byte, so an odd length is refused before decoding; 64 digits give the
  // 32 bytes wanted.
  if (key_text.size() % 2 != 0) return std::nullopt;
  auto bytes = hex_decode(key_text);
  if (!bytes || bytes->size() != kKeyBytes) return std::nullopt;
  return bytes;
}

bool manifest_entry_verify(const DynValue& manifest, std::string_view key_text) {
  if (!manifest.is_object()) return false;
  for (const std::string_view member : kRequiredMembers) {
    const DynValue* value = manifest.find(member);
    // Present is not enough: an empty text or a size of 0 is falsy and fails as well.
    if (!value || !value->truthy()) return false;
  }
  const auto signature = signature_bytes(manifest);
  if (!signature || char_count(key_text) != kKeyDigits) return false;
  const auto key = release_key_parse(key_text);
  // A key that is no curve point fails the verification itself.
  return key && ed25519_verify(*key, manifest_signed_text(manifest), *signature);
}

}  // namespace velmor::services
