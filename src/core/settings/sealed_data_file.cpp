#include "core/settings/sealed_data_file.h"

#include "core/crypto/crypto.h"
#include "core/error.h"

namespace velmor {
namespace {

constexpr std::string_view kMagic = "VMSEAL01";
constexpr size_t kNonceSize = 12;

std::string data_key() { return sha256("velmor-data-file-seal/1"); }

}  // namespace

bool is_sealed_data(std::string_view bytes) { return bytes.starts_with(kMagic); }

std::string sealed_data_seal(std::string_view plain) {
  const std::string nonce = random_bytes(kNonceSize);
  return std::string(kMagic) + nonce + aes256_gcm_encrypt(data_key(), nonce, plain, kMagic);
}

std::string sealed_data_open(std::string_view bytes) {
  if (!is_sealed_data(bytes)) throw value_error("not a sealed file");
  bytes.remove_prefix(kMagic.size());

  std::optional<std::string> plain;
  if (bytes.size() >= kNonceSize) {
    plain = aes256_gcm_decrypt(data_key(), bytes.substr(0, kNonceSize), bytes.substr(kNonceSize),
                               kMagic);
  }
  if (!plain) throw value_error("sealed file is damaged");
  return std::move(*plain);
}

}  // namespace velmor
