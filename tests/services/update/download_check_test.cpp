#include "services/update/download_check.h"

#include "core/signing/release_signing.h"
#include "support/support.h"

namespace velmor::services {
namespace {

const SigningKeys kKeys = signing_keys_from_seed("download tests");
const std::string kKey = release_key_hex(kKeys);
const std::string kRelease(1024, 'r');

constexpr std::string_view kUnsigned =
    "This update is not signed by Velmor. It has NOT been installed. Download Velmor only from "
    "the official release page.";
constexpr std::string_view kAltered =
    "The download does not match what Velmor signed - it is damaged or has been altered in "
    "transit. It has NOT been installed.";

DynValue manifest_with(std::string_view key, DynValue value) {
  DynValue manifest = manifest_describe("5.7.4", "release.zip", kRelease);
  manifest.set(key, std::move(value));
  return manifest_sign(std::move(manifest), kKeys);
}

TEST(DownloadCheck, PassesOnlyTheFileTheSignedManifestDescribes) {
  const TempFolder folder;
  const Path file = folder.write("release.zip", kRelease);
  const DynValue manifest =
      manifest_sign(manifest_describe("5.7.4", "release.zip", kRelease), kKeys);
  const DynValue upper_digest = manifest_with("sha256", ascii_upper(manifest["sha256"].text()));
  const struct {
    const char* name;
    DynValue manifest;
    Path file;
    std::string key;
    std::string_view text;
  } cases[] = {
      {"intact", manifest, file, kKey, ""},
      {"digest in capitals", upper_digest, file, kKey, ""},
      {"size as digits", manifest_with("size", "1024"), file, kKey, ""},
      {"no key, file missing", manifest, folder / "missing", "", kUnsigned},
      {"key with blanks only", manifest, file, "  ", kUnsigned},
      {"another key", manifest, file, release_key_hex(signing_keys_from_seed("x")), kUnsigned},
      {"one byte longer", manifest, folder.write("long.zip", kRelease + "x"), kKey, kAltered},
      {"size wrong", manifest_with("size", 1000), file, kKey,
       "The download is not the size Velmor signed for."},
      {"size with letters", manifest_with("size", "1024kb"), file, kKey,
       "The downloaded file could not be measured."},
  };
  for (const auto& [name, entry, path, key, text] : cases) {
    const DownloadCheck check = update_download_check(entry, path, key);
    EXPECT_EQ(check.passed, text.empty()) << name;
    EXPECT_EQ(check.text, text) << name;
  }
}

TEST(DownloadCheck, AMissingFileOfASignedManifestCannotBeRead) {
  const TempFolder folder;
  const DownloadCheck check = update_download_check(
      manifest_sign(manifest_describe("5.7.4", "release.zip", kRelease), kKeys),
      folder / "release.zip", kKey);
  EXPECT_FALSE(check.passed);
  EXPECT_EQ(check.text,
            "The downloaded file could not be read ([Errno 2] No such file or "
            "directory: '" +
                (folder / "release.zip").string() + "').");
}

}  // namespace
}  // namespace velmor::services
