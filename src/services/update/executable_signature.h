// The signature check of a downloaded program file before it replaces the running one: the file
// must be intact since it was signed, and, when the build pins one, signed by the maker's
// certificate, known by its SHA-1 thumbprint. Here the signature is the block that our signing
// tool appends (platform/signature_block.h), a CMS signature over the SHA-256 of every byte
// before it; no certificate chain is checked, the pin decides.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

namespace velmor::services {

enum class SignerKind : u8 { Trusted = 0, Refused = 1, Unsigned = 2, Unchecked = 3 };

struct SignerVerdict {
  std::string message;
  SignerKind kind = SignerKind::Unchecked;
};

// The code-signing check (Authenticode where the system has it, our block here).
// `pinned_thumbprint` as UpdateTrust holds it; empty trusts any intact signature. Never throws.
SignerVerdict authenticode_verify(const Path& program, std::string_view pinned_thumbprint);

}  // namespace velmor::services
