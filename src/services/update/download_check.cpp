/*
 * Decides whether a downloaded release matches its manifest, and words the refusals. The
 * manifest's signature comes first, because the digest and the size that the file is compared with
 * are read from that manifest and prove nothing until it is verified. An archive in memory is
 * written to a scratch folder and then takes the same path. The verdict on a program file's own
 * signature is reached elsewhere and only turned into text here.
 */
#include "services/update/download_check.h"

#include <fmt/core.h>

#include "core/crypto/crypto.h"
#include "core/text/encoding.h"
#include "core/text/text.h"
#include "core/value/value.h"
#include "services/update/release_manifest.h"
#include "services/update/update_install.h"

namespace velmor::services {
namespace {

constexpr std::string_view kVerifyPrefix = "velmor-verify-";

constexpr size_t kReadPiece = size_t{1} << 20;

DownloadCheck refuse(std::string text) { return {.passed = false, .text = std::move(text)}; }

// The SHA-256 of the file as lower-case hexadecimal digits, read a piece at a time.
std::string file_digest_hex(const Path& file) {
  const platform::File opened(file, platform::File::Mode::Read);
  Sha256Stream digest;
  for (u64 offset = 0;; offset += kReadPiece) {
    const std::string piece = opened.read_at(offset, kReadPiece);
    digest.update(piece);
    // A piece shorter than asked for counts as the end of the file. A file of exactly 1 MiB
    // therefore takes a second, empty read.
    if (piece.size() < kReadPiece) break;
  }
  return hex_encode(digest.finish());
}

// A missing size counts as 0 and so fits only an empty file. Nothing is returned for a size that
// is no integer. A negative one passes through, and the caller turns it down.
std::optional<i64> signed_size(const DynValue& manifest) {
  const DynValue& size = manifest["size"];
  if (!size.truthy()) return 0;
  try {
    return py_int(size);
  } catch (const Error&) {
    return std::nullopt;
  }
}

}  // namespace

DownloadCheck update_download_check(const DynValue& manifest, const Path& file,
                                    std::string_view release_key) {
  // White space around the key does not matter, and a key made only of it counts as empty, which
  // refuses the update.
  const std::string_view key = py_strip(release_key);
  if (key.empty() || !manifest_entry_verify(manifest, key)) {
    return refuse(
        "This update is not signed by Velmor. It has NOT been installed. Download Velmor only "
        "from the official release page.");
  }
  std::string digest;
  try {
    digest = file_digest_hex(file);
  } catch (const OsError& error) {
    return refuse(fmt::format("The downloaded file could not be read ({}).", error.errno_text()));
  }
  // The computed digest is in lower case, so the manifest's is lowered too and may be written
  // either way.
  if (digest != ascii_lower(py_str(manifest["sha256"]))) {
    return refuse(
        "The download does not match what Velmor signed - it is damaged or has been altered in "
        "transit. It has NOT been installed.");
  }
  const auto expected = signed_size(manifest);
  // A failed measurement leaves this empty and is refused below, together with an unreadable size.
  std::optional<platform::FileInfo> info;
  try {
    info = platform::file_info(file);
  } catch (const OsError&) {
  }
  if (!expected || !info) return refuse("The downloaded file could not be measured.");
  // The cast alone would turn -1 into 2^64 - 1, so a negative size is ruled out separately.
  if (static_cast<u64>(*expected) != info->size || *expected < 0) {
    return refuse("The download is not the size Velmor signed for.");
  }
  return {.passed = true};
}

// Only a trusted signature lets the install go on. One that could not be checked is refused as
// well, with the verdict's own message as the reason.
std::optional<std::string> update_signature_verdict(const SignerVerdict& verdict) {
  switch (verdict.kind) {
    case SignerKind::Trusted: return std::nullopt;
    case SignerKind::Refused:
      return "This update does not match the signature it carries - it is damaged or has been "
             "altered in transit. It has NOT been installed.";
    case SignerKind::Unsigned:
      return "This update carries no Velmor signature. It has NOT been installed. Download Velmor "
             "only from the official release page.";
    case SignerKind::Unchecked: break;
  }
  return fmt::format(
      "The update could not be verified ({}). It has NOT been installed. Download a fresh copy "
      "from the official release page.",
      verdict.message.empty() ? "error" : verdict.message);
}

DownloadCheck release_zip_check(const DynValue& manifest, std::string_view archive,
                                const Path& scratch_base, std::string_view release_key) {
  const Path scratch = scratch_dir_create(scratch_base, kVerifyPrefix);
  const Path file = scratch / "release.zip";
  std::optional<DownloadCheck> check;
  // A write error is held back until the scratch folder is gone and is thrown only then; throwing
  // it from the handler would leave the folder behind.
  std::optional<Error> failure;
  try {
    // `out` lives only inside this block, so it is gone before the check opens the file for
    // reading.
    platform::File out(file, platform::File::Mode::Replace);
    out.write_all(archive);
  } catch (const OsError& error) {
    failure.emplace("OSError", OsError(error.code(), file.string()).errno_text());
  }
  if (!failure) check = update_download_check(manifest, file, release_key);
  // Wrapped in attempt so that a failed clean-up does not replace the result of the check.
  attempt([&] { platform::remove_tree(scratch); });
  if (failure) throw *failure;
  return *check;
}

}  // namespace velmor::services
