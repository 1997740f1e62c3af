/*
 * Judges the signature that a program file carries at its end. The last bytes tell where the
 * signature block lies; the bytes before the block are hashed afresh, and the block is verified
 * against that digest. An intact signature is then compared with the pinned certificate, if there
 * is one. Each outcome, a failed read included, is reported as a verdict with a kind and a
 * message.
 */
#include "services/update/executable_signature.h"

#include "core/crypto/crypto.h"
#include "core/crypto/signatures.h"
#include "core/text/encoding.h"
#include "core/text/text.h"
#include "platform/signature_block.h"

namespace velmor::services {
namespace {

constexpr size_t kReadPiece = size_t{1} << 20;

SignerVerdict trusted(std::string_view message) {
  return {std::string(message), SignerKind::Trusted};
}
SignerVerdict refused(std::string_view message) {
  return {std::string(message), SignerKind::Refused};
}
SignerVerdict unchecked(std::string_view message) {
  return {std::string(message), SignerKind::Unchecked};
}

// Kept apart from the unchecked kind: here the file is known to have no signature, there no
// judgement was possible.
SignerVerdict unsigned_build() { return {"this build carries no signature", SignerKind::Unsigned}; }
SignerVerdict unreadable_signer() { return unchecked("the signer could not be read"); }

// The digest of the signed bytes is computed here, never taken from the block.
std::string signed_bytes_digest(const platform::File& file, u64 length) {
  Sha256Stream digest;
  for (u64 offset = 0; offset < length;) {
    // The last piece is cut to what remains, so the signature block itself stays out of the
    // digest: a length of 2.5 MiB is read as 1, 1 and 0.5 MiB.
    const size_t piece = static_cast<size_t>(std::min<u64>(kReadPiece, length - offset));
    const std::string bytes = file.read_at(offset, piece);
    // Without this a file that ends before `length` would keep the loop running, as the offset
    // would no longer advance.
    if (bytes.empty()) break;
    digest.update(bytes);
    offset += bytes.size();
  }
  return digest.finish();
}

// The certificate matters only once the signature is intact. With an empty pin an intact signature
// is enough, and the message says that no signer was pinned.
SignerVerdict signer_verdict(const CmsVerdict& cms, std::string_view pinned_thumbprint) {
  switch (cms.outcome) {
    case CmsOutcome::Unreadable: return unreadable_signer();
    case CmsOutcome::BadSignature:
      return refused(
          "the signature does not match the file - this build has been modified since it was "
          "signed");
    case CmsOutcome::Intact: break;
  }
  if (pinned_thumbprint.empty()) return trusted("digest intact (no signer pinned in this build)");
  // The pin is compared as it stands, so it must be the SHA-1 of the certificate in upper-case
  // hexadecimal digits.
  const std::string thumbprint = ascii_upper(hex_encode(sha1(cms.signer_certificate)));
  if (thumbprint == pinned_thumbprint) return trusted("digest intact and signed by Velmor");
  return refused("signed by an unexpected certificate - this is not an Velmor build");
}

}  // namespace

SignerVerdict authenticode_verify(const Path& program, std::string_view pinned_thumbprint) {
  try {
    const platform::File file(program, platform::File::Mode::Read);
    const u64 size = file.info().size;
    // A file no larger than the trailer is read from its start; the unsigned subtraction would
    // otherwise wrap round to a huge offset.
    const u64 tail_start =
        size > platform::kSignatureTrailerSize ? size - platform::kSignatureTrailerSize : 0;
    const platform::SignatureBlockPlace place = platform::signature_block_place(
        file.read_at(tail_start, platform::kSignatureTrailerSize), size);
    if (place.trailer == platform::SignatureTrailer::Absent) return unsigned_build();
    if (place.trailer == platform::SignatureTrailer::Damaged) return unreadable_signer();
    const std::string block = file.read_at(place.offset, static_cast<size_t>(place.size));
    return signer_verdict(cms_detached_verify(block, signed_bytes_digest(file, place.offset)),
                          pinned_thumbprint);
  } catch (const OsError& error) {
    // A file that cannot be opened or read says nothing about its signature, so it is unchecked
    // and not unsigned.
    return unchecked(error.errno_text());
  }
}

}  // namespace velmor::services
