/*
 * Checks hashing and encryption against fixed results, then the sealing of secrets under a key
 * file, then the limits of unpacking. A seal opens only with the same key file, the same entropy
 * and unchanged bytes; any difference throws. Unpacking reports bad input through an empty result
 * instead.
 */
#include "core/crypto/crypto.h"

#include "core/archive/compression.h"
#include "core/crypto/user_seal.h"
#include "core/text/encoding.h"
#include "support/support.h"

namespace velmor {
namespace {

TEST(Crypto, MatchesPublishedVectors) {
  EXPECT_EQ(hex_encode(hmac_sha256("Jefe", "what do ya want for nothing?")),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  EXPECT_EQ(
      hex_encode(aes256_gcm_encrypt(std::string(32, 0), std::string(12, 0), std::string(16, 0))),
      "cea7403d4d606b6e074ec5d3baf39d18d0d1c8a799996bf0265b98b5d48ab919");
  EXPECT_EQ(fnv1a_64("a"), 0xaf63dc4c8601ec8c);
}

TEST(UserSeal, OpensOnlyUnchangedBytesUnderTheSameKeyAndEntropy) {
  const TempFolder folder;
  const UserSeal seal(folder / "keys/mine");
  std::string sealed = seal.seal("secret", "entropy");
  // A second object on the same path opens the seal, so the key was saved to the file and read
  // back.
  EXPECT_EQ(UserSeal(folder / "keys/mine").open(sealed, "entropy"), "secret");
  EXPECT_EQ(std::filesystem::status(folder / "keys/mine").permissions(),
            std::filesystem::perms(0600));

  EXPECT_THROW(seal.open(sealed, "other"), Error);
  EXPECT_THROW(UserSeal(folder / "keys/theirs").open(sealed, "entropy"), Error);
  EXPECT_THROW(seal.open(sealed.substr(0, 20), "entropy"), Error);
  // One flipped bit is enough to make opening fail.
  sealed[14] ^= 1;
  EXPECT_THROW(seal.open(sealed, "entropy"), Error);
}

TEST(UserSeal, NeverReplacesADamagedKey) {
  const TempFolder folder;
  // A key file of the wrong size must stay as it is: a new key in its place could not open
  // anything sealed before.
  EXPECT_THROW(UserSeal(folder.write("key", "short")).seal("secret", ""), Error);
  EXPECT_EQ(folder.read("key"), "short");
}

TEST(Compression, UnpacksWholeStreamsOnly) {
  const std::string plain(100'000, 'a');
  const std::string packed = zlib_deflate(plain);
  // Bytes after the end of the stream are ignored, but a stream short of its last byte, one
  // without the zlib header, or one that unpacks beyond the limit gives nothing.
  EXPECT_EQ(zlib_inflate(packed + "extra"), plain);
  EXPECT_EQ(gzip_decompress(gzip_compress("")), "");
  EXPECT_FALSE(zlib_inflate(packed.substr(0, packed.size() - 1)));
  EXPECT_FALSE(zlib_inflate(raw_deflate(plain)));
  EXPECT_FALSE(zlib_inflate(packed, /*limit=*/1000));
}

}  // namespace
}  // namespace velmor
