/*
 * Wraps OpenSSL's digests, HMAC and ciphers in functions that take and return strings of raw
 * bytes, and adds FNV-1a and random UUIDs. The cipher functions each build a fresh Cipher, which
 * checks the lengths of key and initial vector, takes one message and is dropped. Library failures
 * throw through require, while a wrong padding or tag comes back as nothing. The authenticated
 * ciphers go through seal and open, which put the 16-byte tag behind the cipher text and take it
 * off again.
 */
#include "core/crypto/crypto.h"

#include <fmt/core.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <climits>
#include <memory>

#include "core/error.h"
#include "core/text/encoding.h"
#include "platform/system.h"

namespace velmor {
namespace {

constexpr size_t kTagSize = 16;

// An empty view may hold a null pointer, which OpenSSL can take as "not given", so empty text gets
// a real address instead.
const u8* bytes_of(std::string_view text) {
  return reinterpret_cast<const u8*>(text.empty() ? "" : text.data());
}
u8* room_in(std::string& text) { return reinterpret_cast<u8*>(text.data()); }

void require(bool worked) {
  if (!worked) throw runtime_error("the cryptographic library failed");
}

// The size comes from the algorithm, such as 16 bytes for MD5 and 32 for SHA-256, and the result
// is raw bytes, not hex.
std::string digest_of(const EVP_MD* algorithm, std::string_view bytes) {
  std::string digest(static_cast<size_t>(EVP_MD_get_size(algorithm)), '\0');
  require(EVP_Digest(bytes.data(), bytes.size(), room_in(digest), nullptr, algorithm, nullptr) ==
          1);
  return digest;
}

enum class Direction { Decrypt = 0, Encrypt = 1 };

class Cipher {
 public:
  Cipher(const EVP_CIPHER* algorithm, Direction direction, std::string_view key,
         std::string_view iv) {
    // OpenSSL gets bare pointers without lengths and would read past a short key. AES-256-CBC
    // wants 32 and 16 bytes, AES-256-GCM and ChaCha20-Poly1305 want 32 and 12.
    if (key.size() != static_cast<size_t>(EVP_CIPHER_get_key_length(algorithm)) ||
        iv.size() != static_cast<size_t>(EVP_CIPHER_get_iv_length(algorithm))) {
      throw value_error("wrong length of a cipher's key or initial vector");
    }
    require(context_ && EVP_CipherInit_ex(context_.get(), algorithm, nullptr, bytes_of(key),
                                          bytes_of(iv), static_cast<int>(direction)) == 1);
  }

  // Nothing when the padding or the tag is wrong.
  std::optional<std::string> run(std::string_view input) {
    // The extra block is for padding: 16 bytes of plain text under CBC become 32, with 16 from
    // update and 16 from the final call.
    std::string output(input.size() + EVP_MAX_BLOCK_LENGTH, '\0');
    const size_t written = update(room_in(output), input);
    int last = 0;
    // For the authenticated ciphers this is where the tag is tested on decryption, so the output
    // must not be used before it succeeds.
    if (EVP_CipherFinal_ex(context_.get(), room_in(output) + written, &last) != 1)
      return std::nullopt;
    output.resize(written + static_cast<size_t>(last));
    return output;
  }

  // For the ciphers that authenticate: the tag follows the cipher text.
  std::string seal(std::string_view plain, std::string_view associated) {
    // A null output marks the input as associated data, which is covered by the tag but not
    // encrypted. It has to go in before the text.
    update(nullptr, associated);
    const std::string sealed = run(plain).value();
    std::string tag(kTagSize, '\0');
    // The tag exists only after the final call inside run, so it cannot be fetched earlier.
    require(EVP_CIPHER_CTX_ctrl(context_.get(), EVP_CTRL_AEAD_GET_TAG, kTagSize, tag.data()) == 1);
    return sealed + tag;
  }

  std::optional<std::string> open(std::string_view sealed, std::string_view associated) {
    // Anything shorter than a tag cannot have been sealed. An input of exactly 16 bytes is a
    // sealed empty text.
    if (sealed.size() < kTagSize) return std::nullopt;
    update(nullptr, associated);
    std::string tag(sealed.substr(sealed.size() - kTagSize));
    // The expected tag must be set before run, whose final call compares it. Of 26 sealed bytes,
    // the last 16 are the tag and the first 10 the cipher text.
    require(EVP_CIPHER_CTX_ctrl(context_.get(), EVP_CTRL_AEAD_SET_TAG, kTagSize, tag.data()) == 1);
    return run(sealed.substr(0, sealed.size() - kTagSize));
  }

 private:
  size_t update(u8* output, std::string_view input) {
    int written = 0;
    // OpenSSL counts in int, so the input plus one block of extra output must stay within its
    // range.
    require(input.size() < INT_MAX - EVP_MAX_BLOCK_LENGTH &&
            EVP_CipherUpdate(context_.get(), output, &written, bytes_of(input),
                             static_cast<int>(input.size())) == 1);
    return static_cast<size_t>(written);
  }

  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context_{EVP_CIPHER_CTX_new(),
                                                                           &EVP_CIPHER_CTX_free};
};

}  // namespace

std::string md5(std::string_view bytes) { return digest_of(EVP_md5(), bytes); }
std::string sha1(std::string_view bytes) { return digest_of(EVP_sha1(), bytes); }
std::string sha256(std::string_view bytes) { return digest_of(EVP_sha256(), bytes); }
std::string sha512(std::string_view bytes) { return digest_of(EVP_sha512(), bytes); }
std::string sha256_hex(std::string_view bytes) { return hex_encode(sha256(bytes)); }

Sha256Stream::Sha256Stream() : context_(EVP_MD_CTX_new()) {
  require(context_ != nullptr &&
          EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(context_), EVP_sha256(), nullptr) == 1);
}

Sha256Stream::~Sha256Stream() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(context_)); }

void Sha256Stream::update(std::string_view bytes) {
  require(EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(context_), bytes.data(), bytes.size()) == 1);
}

// Ends the stream: OpenSSL allows no further update or finish on the context unless it is set up
// again.
std::string Sha256Stream::finish() {
  std::string digest(32, '\0');
  require(EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(context_), room_in(digest), nullptr) == 1);
  return digest;
}

std::string hmac_sha256(std::string_view key, std::string_view bytes) {
  std::string digest(32, '\0');
  require(HMAC(EVP_sha256(), bytes_of(key), static_cast<int>(key.size()), bytes_of(bytes),
               bytes.size(), room_in(digest), nullptr) != nullptr);
  return digest;
}

u64 fnv1a_64(std::string_view bytes) noexcept {
  u64 hash = 0xcbf29ce484222325;
  // The XOR comes before the multiplication, as FNV-1a demands, and the product wraps modulo 2^64.
  // Without the cast to u8 a byte of 0x80 or more could be sign-extended and change the upper bits
  // too. Empty input returns the starting value.
  for (const char byte : bytes) hash = (hash ^ static_cast<u8>(byte)) * 0x100000001b3;
  return hash;
}

// The time does not depend on where the contents differ. Unequal lengths answer at once, and must
// do so before CRYPTO_memcmp, which reads a.size() bytes from both.
bool constant_time_equal(std::string_view a, std::string_view b) noexcept {
  return a.size() == b.size() && CRYPTO_memcmp(bytes_of(a), bytes_of(b), a.size()) == 0;
}

std::string aes256_cbc_encrypt(std::string_view key, std::string_view iv, std::string_view plain) {
  return Cipher(EVP_aes_256_cbc(), Direction::Encrypt, key, iv).run(plain).value();
}

std::optional<std::string> aes256_cbc_decrypt(std::string_view key, std::string_view iv,
                                              std::string_view cipher) {
  try {
    return Cipher(EVP_aes_256_cbc(), Direction::Decrypt, key, iv).run(cipher);
  } catch (const Error&) {
    // A thrown Error also becomes nothing here. The authenticated decrypts have no such catch, so
    // a key of the wrong length throws out of them.
    return std::nullopt;
  }
}

// The result holds cipher text and tag but not the nonce, which the caller must keep for
// decryption and must never use twice with the same key.
std::string aes256_gcm_encrypt(std::string_view key, std::string_view nonce, std::string_view plain,
                               std::string_view associated) {
  return Cipher(EVP_aes_256_gcm(), Direction::Encrypt, key, nonce).seal(plain, associated);
}

std::optional<std::string> aes256_gcm_decrypt(std::string_view key, std::string_view nonce,
                                              std::string_view sealed,
                                              std::string_view associated) {
  return Cipher(EVP_aes_256_gcm(), Direction::Decrypt, key, nonce).open(sealed, associated);
}

std::string chacha20_poly1305_encrypt(std::string_view key, std::string_view nonce,
                                      std::string_view plain, std::string_view associated) {
  return Cipher(EVP_chacha20_poly1305(), Direction::Encrypt, key, nonce).seal(plain, associated);
}

std::optional<std::string> chacha20_poly1305_decrypt(std::string_view key, std::string_view nonce,
                                                     std::string_view sealed,
                                                     std::string_view associated) {
  return Cipher(EVP_chacha20_poly1305(), Direction::Decrypt, key, nonce).open(sealed, associated);
}

std::string random_bytes(size_t count) { return platform::random_bytes(count); }

std::string uuid4_hex() {
  std::string bytes = random_bytes(16);
  // Sets the version to 4 and keeps the low four bits, so 0xAB becomes 0x4B. The next line sets
  // the top two bits to the variant 10, so 0xFF becomes 0xBF.
  bytes[6] = static_cast<char>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<char>((bytes[8] & 0x3F) | 0x80);
  return hex_encode(bytes);
}

std::string uuid4_text() {
  std::string text = uuid4_hex();
  // Inserted from the back, so that a dash does not shift the positions still to come. The groups
  // come out as 8-4-4-4-12 digits, 36 characters in all.
  for (const size_t position : {20, 16, 12, 8}) text.insert(position, 1, '-');
  return text;
}

}  // namespace velmor
