/*
 * Checks Ed25519 signing against fixed bytes and the detached CMS signatures built on a
 * certificate. The certificate and the signature block both come from one seed, and verifying
 * needs only the block and the content. Its verdict separates a block that cannot be parsed from
 * one that parses but does not fit the content.
 */
#include "core/crypto/signatures.h"

#include "core/crypto/crypto.h"
#include "core/text/encoding.h"
#include "support/support.h"

namespace velmor {
namespace {

// Takes the decoded value without a check, so it must be given valid hex.
std::string unhex(std::string_view text) { return *hex_decode(text); }

TEST(Ed25519, MatchesTheFirstVectorOfItsDefinition) {
  const std::string seed =
      unhex("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60");
  const std::string signature = ed25519_sign(seed, "");
  EXPECT_EQ(hex_encode(ed25519_public_key(seed)),
            "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
  EXPECT_EQ(hex_encode(signature),
            "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e06522490155"
            "5fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b");
  EXPECT_TRUE(ed25519_verify(ed25519_public_key(seed), "", signature));
  EXPECT_FALSE(ed25519_verify(ed25519_public_key(seed), "x", signature));
  // One byte short: a signature of the wrong length must give false, not an error.
  EXPECT_FALSE(ed25519_verify(ed25519_public_key(seed), "", signature.substr(1)));
  // The y coordinate 2 has no x on the curve.
  EXPECT_FALSE(ed25519_verify(unhex("02" + std::string(62, '0')), "", signature));
}

TEST(CmsSignature, NamesItsSignerOnlyOverTheContentItSigned) {
  const std::string seed = sha256("signer");
  const std::string certificate = build_certificate(seed, "Velmor test");
  // The same seed and name must give the same bytes, so no random serial or current time may go
  // into the certificate.
  EXPECT_EQ(certificate, build_certificate(seed, "Velmor test"));
  const std::string block = cms_detached_sign(certificate, seed, "content");

  const CmsVerdict intact = cms_detached_verify(block, "content");
  EXPECT_EQ(intact.outcome, CmsOutcome::Intact);
  EXPECT_EQ(intact.signer_certificate, certificate);
  EXPECT_EQ(cms_detached_verify(block, "contenT").outcome, CmsOutcome::BadSignature);
  // Both a missing last byte and an extra one make the block unreadable, so it has to fill its
  // input exactly.
  EXPECT_EQ(cms_detached_verify(block.substr(0, block.size() - 1), "content").outcome,
            CmsOutcome::Unreadable);
  EXPECT_EQ(cms_detached_verify(block + "x", "content").outcome, CmsOutcome::Unreadable);
  EXPECT_EQ(cms_detached_verify("garbage", "content").outcome, CmsOutcome::Unreadable);
}

}  // namespace
}  // namespace velmor
