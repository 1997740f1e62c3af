#include "core/signing/release_signing.h"

#include "core/crypto/crypto.h"
#include "core/crypto/signatures.h"
#include "core/json/json.h"
#include "core/text/encoding.h"
#include "core/text/text.h"
#include "platform/signature_block.h"

namespace velmor {
namespace {

// Separate labels give the two keys nothing in common but the seed.
constexpr std::string_view kReleaseLabel = "velmor release key\n";
constexpr std::string_view kBuildLabel = "velmor build key\n";
constexpr std::string_view kBuildCommonName = "Velmor build signing";

std::string seed_key(std::string_view label, std::string_view seed) {
  return sha256(std::string(label).append(seed));
}

}  // namespace

SigningKeys signing_keys_from_seed(std::string_view seed) {
  return {.release_seed = seed_key(kReleaseLabel, seed), .build_seed = seed_key(kBuildLabel, seed)};
}

std::string release_key_hex(const SigningKeys& keys) {
  return hex_encode(ed25519_public_key(keys.release_seed));
}

std::string build_thumbprint(const SigningKeys& keys) {
  return ascii_upper(hex_encode(sha1(build_certificate(keys.build_seed, kBuildCommonName))));
}

std::string manifest_signed_text(const DynValue& manifest) {
  DynValue copy = manifest;
  copy.remove("signature");
  return json_dumps(copy, kJsonCanonical);
}

DynValue manifest_sign(DynValue manifest, const SigningKeys& keys) {
  const std::string signature = ed25519_sign(keys.release_seed, manifest_signed_text(manifest));
  manifest.set("signature", base64_encode(signature));
  return manifest;
}

DynValue manifest_describe(std::string_view version, std::string_view asset_name,
                           std::string_view asset_bytes) {
  return DynObject{{"version", std::string(version)},
                   {"asset", std::string(asset_name)},
                   {"size", static_cast<i64>(asset_bytes.size())},
                   {"sha256", sha256_hex(asset_bytes)}};
}

std::string build_sign(std::string program, const SigningKeys& keys) {
  const std::string certificate = build_certificate(keys.build_seed, kBuildCommonName);
  const std::string block = cms_detached_sign(certificate, keys.build_seed, sha256(program));
  return program.append(block).append(platform::signature_trailer(block.size()));
}

}  // namespace velmor
