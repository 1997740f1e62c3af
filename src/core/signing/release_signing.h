// The maker's side of a release: signing a release manifest with the release key (Ed25519) and a
// program file with the build key (the block of platform/signature_block.h). Both keys come from
// one seed text, so that no private key is ever kept in a file; the signing tool, the practice
// game's release feed and the tests sign through here, and Velmor checks what they make.
#pragma once

#include <string>
#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor {

struct SigningKeys {
  std::string release_seed;  // 32 bytes: the Ed25519 key of manifests
  std::string build_seed;    // 32 bytes: the key and certificate of program files
};

SigningKeys signing_keys_from_seed(std::string_view seed);

// The public release key as 64 lower-case hexadecimal digits.
std::string release_key_hex(const SigningKeys& keys);
// The SHA-1 thumbprint of the build certificate as 40 upper-case hexadecimal digits.
std::string build_thumbprint(const SigningKeys& keys);

// What a manifest's signature covers: every member but "signature", keys sorted at every depth,
// no spaces, everything beyond ASCII escaped.
std::string manifest_signed_text(const DynValue& manifest);
// The manifest with its "signature" member set (standard Base64).
DynValue manifest_sign(DynValue manifest, const SigningKeys& keys);
// The unsigned manifest of one release file: version, asset, size and sha256.
DynValue manifest_describe(std::string_view version, std::string_view asset_name,
                           std::string_view asset_bytes);

// The program's bytes with the build signature appended.
std::string build_sign(std::string program, const SigningKeys& keys);

}  // namespace velmor
