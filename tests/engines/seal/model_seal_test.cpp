/*
 * Checks sealing and opening of data, the keys behind it and the cipher itself. Round trips and
 * altered copies cover the embedded items, a temporary environment variable covers the key
 * override, and a published test vector pins the cipher's output. A wrong key, changed bytes and
 * short input must all end in an error instead of in data.
 */
#include "engines/seal/model_seal.h"

#include <cstdlib>

#include "core/crypto/crypto.h"
#include "core/text/encoding.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

// Exactly 12 bytes, the nonce length that ChaCha20-Poly1305 takes.
const std::string kNonce = "twelve bytes";

TEST(EmbeddedUnlock, OpensOnlyWhatWasSealedUnderItsLabel) {
  const std::string item = embedded_seal("engine files", "engine data", kNonce);
  // The 28 extra bytes are the 12-byte nonce and the 16-byte tag.
  EXPECT_EQ(item.size(), std::string_view("engine files").size() + 28);
  EXPECT_EQ(embedded_unlock(item, "engine data").value(), "engine files");
  EXPECT_EQ(embedded_unlock(embedded_seal("", "x", kNonce), "x").value(), "");

  EXPECT_EQ(embedded_unlock(item, "engine date").error(), "the embedded engine date is damaged");
  // The first and last bytes and both sides of the 12-byte mark; flipping a single bit in any of
  // them must be noticed.
  for (const size_t byte : {size_t{0}, size_t{11}, size_t{12}, item.size() - 1}) {
    std::string changed = item;
    changed[byte] = static_cast<char>(changed[byte] ^ 0x01);
    EXPECT_EQ(embedded_unlock(changed, "engine data").error(),
              "the embedded engine data is damaged")
        << byte;
  }
  // One byte less than nonce and tag need, so it has to be refused before any decryption.
  EXPECT_FALSE(embedded_unlock(item.substr(0, 27), "engine data"));
}

TEST(ModelKey, GivesEachUseItsOwnKeyAndLetsADeploymentSetTheModelFilesOne) {
  const std::string files = model_key_build(SealKey::ModelFiles);
  const std::string embedded = model_key_build(SealKey::Embedded);
  EXPECT_EQ(files.size(), 32U);
  EXPECT_NE(files, embedded);
  EXPECT_EQ(files, model_key_build(SealKey::ModelFiles));

  const std::string sealed = aead_seal(SealKey::ModelFiles, kNonce, "aad", "payload");
  EXPECT_EQ(aead_open(SealKey::ModelFiles, kNonce, "aad", sealed).value(), "payload");
  EXPECT_EQ(aead_open(SealKey::Embedded, kNonce, "aad", sealed).error(), kModelDoesNotUnlock);
  // 15 bytes can't hold the 16-byte tag; the error is the same as for a wrong key.
  EXPECT_EQ(aead_open(SealKey::ModelFiles, kNonce, "aad", sealed.substr(0, 15)).error(),
            kModelDoesNotUnlock);

  ::setenv(std::string(kModelKeyVariable).c_str(), "a deployment's own", 1);
  // Both keys are built while the variable is set. The result differs from the one built earlier,
  // so the first key must not be cached for the life of the process.
  const std::string set = model_key_build(SealKey::ModelFiles);
  const std::string embedded_then = model_key_build(SealKey::Embedded);
  ::unsetenv(std::string(kModelKeyVariable).c_str());
  EXPECT_NE(set, files);
  EXPECT_EQ(embedded_then, embedded);
}

TEST(Seal, IsTheConstructionOfRfc8439) {
  // Section 2.8.2: the tag of the sunscreen text under the vector's key, nonce and AAD.
  std::string key;
  // 32 key bytes, 0x80 to 0x9f. The counter is an int because these values don't fit a signed
  // char.
  for (int i = 0x80; i <= 0x9f; ++i) key += static_cast<char>(i);
  const std::string nonce = *hex_decode("070000004041424344454647");
  const std::string aad = *hex_decode("50515253c0c1c2c3c4c5c6c7");
  const std::string plain =
      "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for the "
      "future, sunscreen would be it.";
  const std::string sealed = chacha20_poly1305_encrypt(key, nonce, plain, aad);
  // The tag is the last 16 bytes, after the ciphertext.
  EXPECT_EQ(hex_encode(sealed.substr(sealed.size() - 16)), "1ae10b594f09e26a7e902ecbd0600691");
  EXPECT_EQ(hex_encode(sealed.substr(0, 8)), "d31a8d34648e60db");
}

}  // namespace
}  // namespace velmor::engines
