/*
 * Turns the bytes of a tuned model file into a LoadedModel and builds such bytes again. Reading
 * goes from the magic to the manifest's length and JSON, then to the payload, and last to the
 * format number and content hash, stopping at the first failure. Writing lays down the same fields
 * in the same order and seals with the same associated data, so a change of layout has to be made
 * on both sides.
 */
#include "engines/models/model_file_format.h"

#include <fmt/core.h>

#include "core/crypto/crypto.h"
#include "core/json/json.h"
#include "core/json/strict_json.h"
#include "engines/models/model_tune.h"
#include "engines/seal/model_seal.h"

namespace velmor::engines {
namespace {

// Both magics are 13 bytes long, newline included, so the length field sits at byte 13 and the
// manifest starts at byte 21 in either version.
constexpr size_t kMagicSize = 13;
constexpr size_t kManifestStart = kMagicSize + 8;
// 4 MiB, or 4,194,304 bytes.
constexpr u64 kLongestManifest = 0x400000;
constexpr size_t kBaseHashSize = 32;
// ChaCha20's block counter runs out at this many bytes.
constexpr u64 kLongestSealedPayload = (u64{1} << 38) - 64;

void put_u64(std::string& out, u64 number) {
  for (int at = 0; at < 8; ++at) out += static_cast<char>((number >> (8 * at)) & 0xFF);
}

// Needs at least 8 bytes, which the caller checks first. The lowest byte comes first: 01 02
// followed by six zeros reads as 513.
u64 read_u64(std::string_view bytes) {
  u64 number = 0;
  for (size_t at = 0; at < 8; ++at) number |= u64{static_cast<u8>(bytes[at])} << (8 * at);
  return number;
}

// The hash rebuilds the manifest as it was before its own sha256 was added: the stored bytes when
// they end with that member, else the compact form without it.
std::string content_hash(std::string_view stored, const ModelManifest& manifest,
                         std::string_view payload) {
  // For a stored {"id":"a","sha256":"x"} the tail ,"sha256":"x"} is cut and the brace put back, so
  // {"id":"a"} is hashed, followed by the payload. Using the stored bytes keeps members that
  // ModelManifest does not know within the hash.
  const std::string last_member = fmt::format(",\"sha256\":\"{}\"}}", manifest.sha256);
  std::string hashed;
  if (stored.ends_with(last_member)) {
    hashed = std::string(stored.substr(0, stored.size() - last_member.size())) + "}";
  } else {
    DynObject members = manifest_to_json(manifest);
    members.remove("sha256");
    hashed = manifest_compact_text(members);
  }
  hashed += payload;
  return sha256_hex(hashed);
}

Outcome<std::string> payload_of_v2(const BuiltinModelOf& builtin_of,
                                   std::string_view stored_manifest, const DynValue& manifest,
                                   std::string_view rest) {
  if (rest.size() < kSealNonceSize) return Failure{"the model file is cut short (no nonce)"};
  if (rest.size() < kSealNonceSize + kBaseHashSize) {
    return Failure{"the model file is cut short (no base)"};
  }
  const std::string_view nonce = rest.substr(0, kSealNonceSize);
  const std::string_view base_hash = rest.substr(kSealNonceSize, kBaseHashSize);
  // The manifest and base hash are associated data, so a change to either makes the opening fail
  // just as a change to the payload does. Only after that is the scenario in the manifest used to
  // fetch the built-in model.
  auto opened = aead_open(SealKey::ModelFiles, nonce, model_aad_build(stored_manifest, base_hash),
                          rest.substr(kSealNonceSize + kBaseHashSize));
  if (!opened) return opened.failure();
  const auto builtin = builtin_of(manifest["scenario"].text());
  if (!builtin) return builtin.failure();
  // Unfolding against other built-in bytes would not give back the payload that was written, so a
  // differing hash ends the read here.
  if (sha256(**builtin) != base_hash) {
    return Failure{"this model is a tune of another version of the built-in model: tune a new one"};
  }
  return tune_check(*opened, **builtin);
}

}  // namespace

Outcome<LoadedModel> model_bytes_read(std::string_view bytes, const BuiltinModelOf& builtin_of) {
  // For input shorter than the magic, substr gives what there is, and the comparison below refuses
  // it.
  const std::string_view magic = bytes.substr(0, kMagicSize);
  if (magic != kModelMagicV1 && magic != kModelMagicV2) {
    return Failure{"not an Velmor model file (it does not start with VELMORMODEL)"};
  }
  if (bytes.size() < kManifestStart) {
    return Failure{"the model file is cut short (no manifest length)"};
  }
  const u64 length = read_u64(bytes.substr(kMagicSize));
  // The size check above keeps the subtraction from wrapping below zero. A file of 100 bytes
  // leaves room for a manifest of at most 79.
  if (length > kLongestManifest || length > bytes.size() - kManifestStart) {
    return Failure{"the model file is cut short or damaged (manifest length)"};
  }
  const std::string_view stored = bytes.substr(kManifestStart, length);
  const StrictJson manifest = ::velmor::strict_json_parse(stored);
  if (!manifest)
    return Failure{fmt::format("the manifest is not valid JSON ({})", manifest.error())};

  const std::string_view rest = bytes.substr(kManifestStart + length);
  Outcome<std::string> payload = magic == kModelMagicV1
                                     ? Outcome<std::string>(std::string(rest))
                                     : payload_of_v2(builtin_of, stored, *manifest, rest);
  if (!payload) return payload.failure();
  if (!manifest->is_object()) return Failure{"the manifest is not a JSON object"};

  LoadedModel model{.manifest = manifest_from_json(manifest->members()),
                    .payload = std::move(payload).value(),
                    .manifest_text = std::string(stored)};
  if (model.manifest.format != kModelFileFormat) {
    return Failure{fmt::format("model file format {} (this Velmor reads format {})",
                               model.manifest.format, kModelFileFormat)};
  }
  // Checked for both versions; for version 1, whose payload is not sealed, this is the only check
  // on the payload's content.
  if (content_hash(stored, model.manifest, model.payload) != model.manifest.sha256) {
    return Failure{"the model file was changed or damaged (its sha256 does not match)"};
  }
  return model;
}

Outcome<std::string> model_bytes_write(std::string_view manifest, std::string_view nonce,
                                       std::string_view base_hash, std::string_view folded) {
  if (folded.size() >= kLongestSealedPayload) return Failure{"could not lock the model"};
  std::string bytes(kModelMagicV2);
  put_u64(bytes, manifest.size());
  bytes += manifest;
  bytes += nonce;
  bytes += base_hash;
  bytes += aead_seal(SealKey::ModelFiles, nonce, model_aad_build(manifest, base_hash), folded);
  return bytes;
}

// Writing and reading both build the associated data here and must get identical bytes, or the
// seal does not open. The manifest therefore has to be the stored text, not one formatted anew.
std::string model_aad_build(std::string_view manifest, std::string_view base_hash) {
  return fmt::format("{}{}{}", kModelMagicV2, manifest, base_hash);
}

std::string manifest_compact_text(const DynValue& manifest) {
  return json_dumps(manifest, kJsonTight);
}

}  // namespace velmor::engines
