// Hashes, ciphers and random identifiers. Bytes are held in std::string; digests are raw bytes (see
// hex_encode in "core/text/encoding.h").
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace velmor {

std::string md5(std::string_view bytes);
std::string sha1(std::string_view bytes);
std::string sha256(std::string_view bytes);
std::string sha512(std::string_view bytes);
std::string sha256_hex(std::string_view bytes);

// SHA-256 of bytes that come in pieces, such as a large file read a buffer at a time.
class Sha256Stream {
 public:
  Sha256Stream();
  ~Sha256Stream();
  Sha256Stream(const Sha256Stream&) = delete;
  Sha256Stream& operator=(const Sha256Stream&) = delete;

  void update(std::string_view bytes);
  // The 32 raw bytes; the stream is spent.
  std::string finish();

 private:
  void* context_;
};
std::string hmac_sha256(std::string_view key, std::string_view bytes);
u64 fnv1a_64(std::string_view bytes) noexcept;
// Takes the same time wherever two texts of one length differ.
bool constant_time_equal(std::string_view a, std::string_view b) noexcept;

// A 32-byte key, a 16-byte IV and PKCS#7 padding. Decrypting answers nothing for bad input.
std::string aes256_cbc_encrypt(std::string_view key, std::string_view iv, std::string_view plain);
std::optional<std::string> aes256_cbc_decrypt(std::string_view key, std::string_view iv,
                                              std::string_view cipher);

// A 32-byte key and a 12-byte nonce; the 16-byte tag follows the cipher text.
std::string aes256_gcm_encrypt(std::string_view key, std::string_view nonce, std::string_view plain,
                               std::string_view associated = {});
std::optional<std::string> aes256_gcm_decrypt(std::string_view key, std::string_view nonce,
                                              std::string_view sealed,
                                              std::string_view associated = {});

// The same sizes, as in RFC 8439.
std::string chacha20_poly1305_encrypt(std::string_view key, std::string_view nonce,
                                      std::string_view plain, std::string_view associated = {});
std::optional<std::string> chacha20_poly1305_decrypt(std::string_view key, std::string_view nonce,
                                                     std::string_view sealed,
                                                     std::string_view associated = {});

std::string random_bytes(size_t count);
// A version-4 UUID as 32 hexadecimal digits; as 8-4-4-4-12.
std::string uuid4_hex();
std::string uuid4_text();

}  // namespace velmor
