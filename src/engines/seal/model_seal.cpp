#include "engines/seal/model_seal.h"

#include <fmt/core.h>

#include <array>

#include "core/crypto/crypto.h"
#include "platform/system.h"

namespace velmor::engines {
namespace {

constexpr size_t kKeySize = 32;
constexpr size_t kBlocks = 3;
constexpr u64 kGoldenGamma = 0x9E3779B97F4A7C15ULL;
// A ciphertext of this length or more cannot be sealed (the block counter would wrap).
constexpr u64 kLongestSealed = (u64{1} << 38) - 64;

// The seed of each of the three runs of the generator.
constexpr std::array<u64, kBlocks> kRunSeeds = {0x51A7E0C94D2B86F3ULL, 0xC03B9E17A5D84F62ULL,
                                                0x7E64D2A1B93F0C58ULL};

constexpr std::array<u8, kBlocks* kKeySize> kMaskBytes = {
    0x3c, 0x91, 0x5e, 0xa7, 0x08, 0xd2, 0x6b, 0xf4, 0x17, 0xc8, 0x2d, 0x83, 0x9a, 0x40, 0xe5, 0x7f,
    0xb1, 0x26, 0x6e, 0xd9, 0x04, 0xaf, 0x58, 0x33, 0xcd, 0x72, 0x19, 0xe0, 0x8b, 0x45, 0xfa, 0x0e,
    0x67, 0xb8, 0x2a, 0xd5, 0x90, 0x1c, 0xe3, 0x4f, 0x76, 0xa2, 0x0b, 0xce, 0x35, 0x89, 0xf1, 0x5d,
    0x12, 0xeb, 0x84, 0x3f, 0xa9, 0x60, 0xd7, 0x2c, 0x9e, 0x47, 0xb3, 0x08, 0x6a, 0xf5, 0x1d, 0xc2,
    0x58, 0x0f, 0xa4, 0xe9, 0x31, 0x7c, 0xc5, 0x96, 0x2e, 0xdb, 0x43, 0xb0, 0x6d, 0x14, 0x8f, 0xf8,
    0x27, 0x9c, 0x61, 0xba, 0x05, 0xe7, 0x4a, 0xd3, 0x7e, 0x38, 0xc1, 0x5b, 0x92, 0x0a, 0xad, 0x66};

// Byte i of a block is its byte i xor its byte kMixPartner[i].
constexpr std::array<u8, kKeySize> kMixPartner = {5, 17, 29, 8,  21, 2,  30, 13, 26, 11, 19,
                                                  4, 31, 22, 9,  0,  27, 14, 3,  24, 7,  18,
                                                  1, 28, 12, 23, 6,  16, 10, 25, 15, 20};

u64 split_mix_next(u64& state) {
  state += kGoldenGamma;
  u64 z = state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// The text that ends the key's hash input, put together here so that it stands nowhere whole.
std::string key_text(SealKey key) {
  if (key == SealKey::ModelFiles) return fmt::format("{}/{}-{}", "velmor", "tuned-model", "key");
  return fmt::format("{}/{}-{}", "velmor", "embedded-items", "key");
}

void wipe(std::string& bytes) {
  volatile char* data = bytes.data();
  for (size_t i = 0; i < bytes.size(); ++i) data[i] = 0;
}

}  // namespace

std::string model_key_build(SealKey key) {
  if (key == SealKey::ModelFiles) {
    if (const auto setting = platform::env_lookup(kModelKeyVariable);
        setting && !setting->empty()) {
      return sha256(*setting + key_text(key));
    }
  }
  std::string mixed(kBlocks * kKeySize, '\0');
  for (size_t run = 0; run < kBlocks; ++run) {
    u64 state = kRunSeeds[run];
    for (size_t i = 0; i < kKeySize; ++i) {
      const size_t at = run * kKeySize + i;
      mixed[at] = static_cast<char>(static_cast<u8>(split_mix_next(state)) ^ kMaskBytes[at]);
    }
  }
  std::string blocks(mixed.size(), '\0');
  for (size_t block = 0; block < kBlocks; ++block) {
    for (size_t i = 0; i < kKeySize; ++i) {
      const size_t base = block * kKeySize;
      blocks[base + i] = static_cast<char>(mixed[base + i] ^ mixed[base + kMixPartner[i]]);
    }
  }
  std::string digest = sha256(blocks + key_text(key));
  wipe(mixed);
  wipe(blocks);
  return digest;
}

Outcome<std::string> aead_open(SealKey key, std::string_view nonce, std::string_view associated,
                               std::string_view sealed) {
  if (nonce.size() != kSealNonceSize || sealed.size() < kSealTagSize ||
      sealed.size() - kSealTagSize >= kLongestSealed) {
    return Failure{std::string(kModelDoesNotUnlock)};
  }
  std::string secret = model_key_build(key);
  auto plain = chacha20_poly1305_decrypt(secret, nonce, sealed, associated);
  wipe(secret);
  if (!plain) return Failure{std::string(kModelDoesNotUnlock)};
  return std::move(*plain);
}

std::string aead_seal(SealKey key, std::string_view nonce, std::string_view associated,
                      std::string_view plain) {
  std::string secret = model_key_build(key);
  std::string sealed = chacha20_poly1305_encrypt(secret, nonce, plain, associated);
  wipe(secret);
  return sealed;
}

std::string embedded_seal(std::string_view plain, std::string_view label, std::string_view nonce) {
  return std::string(nonce) + aead_seal(SealKey::Embedded, nonce, label, plain);
}

Outcome<std::string> embedded_unlock(std::string_view item, std::string_view label) {
  const std::string damaged = fmt::format("the embedded {} is damaged", label);
  if (item.size() < kSealNonceSize + kSealTagSize) return Failure{damaged};
  auto plain = aead_open(SealKey::Embedded, item.substr(0, kSealNonceSize), label,
                         item.substr(kSealNonceSize));
  if (!plain) return Failure{damaged};
  return std::move(*plain);
}

}  // namespace velmor::engines
