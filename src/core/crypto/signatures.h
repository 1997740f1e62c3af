// Public-key signatures: Ed25519 over a message, as RFC 8032 defines it (pure: no pre-hash, no
// context), and the CMS signature that a build carries of its own bytes. Keys and certificates are
// raw bytes: a 32-byte Ed25519 key, a DER certificate.
#pragma once

#include <string>
#include <string_view>

namespace velmor {

// False for a key that is not a curve point, a signature of the wrong length and a bad signature.
bool ed25519_verify(std::string_view public_key, std::string_view message,
                    std::string_view signature);

// A private key is its 32-byte seed. These serve the signing tool and the tests that sign.
std::string ed25519_public_key(std::string_view private_seed);
std::string ed25519_sign(std::string_view private_seed, std::string_view message);

// The certificate of the key with which the seed signs builds, issued by the seed's own Ed25519
// key: the same bytes for the same seed and name.
std::string build_certificate(std::string_view private_seed, std::string_view common_name);

enum class CmsOutcome {
  Unreadable,    // not a signed-data block, other than one signer, or its certificate is missing
  BadSignature,  // the signature does not cover this content
  Intact,
};

struct CmsVerdict {
  CmsOutcome outcome = CmsOutcome::Unreadable;
  std::string signer_certificate;  // DER, when intact
};

// A detached CMS signed-data block over `content`; no certificate chain is checked.
CmsVerdict cms_detached_verify(std::string_view block, std::string_view content);
// The block that the seed's build key makes over `content`, with its certificate inside.
std::string cms_detached_sign(std::string_view certificate, std::string_view private_seed,
                              std::string_view content);

}  // namespace velmor
