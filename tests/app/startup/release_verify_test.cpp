/*
 * Tests how release_verify turns its operands and an injected check into a printed line and an
 * exit code, 0 for OK and 2 for REFUSED. The first test covers operands that are refused before
 * the check is asked, the second how the check's answer is printed, and the third the real
 * signature check with a key read from service.json. The tests go through verify(), which captures
 * stdout so that code and text can be compared together.
 */
#include "app/release_verify.h"

#include "core/json/json.h"
#include "core/signing/release_signing.h"
#include "support/support.h"

namespace velmor::app {
namespace {

struct Verdict {
  int code;
  std::string printed;
};

Verdict verify(const std::vector<std::string>& operands, const ReleaseCheck& check) {
  testing::internal::CaptureStdout();
  // The code is kept in a local so that the capture is ended only after release_verify has printed
  // everything.
  const int code = release_verify(operands, check);
  return {code, testing::internal::GetCapturedStdout()};
}

TEST(ReleaseVerify, RefusesWhatItCannotReadBeforeAskingTheCheck) {
  const TempFolder folder;
  const std::string archive = folder.write("release.zip", "zip").string();
  // The operands of all cases are built before the first one runs, so each manifest needs a file
  // name of its own; with a shared name every case would read the contents written last.
  int manifests = 0;
  const auto manifest = [&](std::string_view bytes) {
    return folder.write(fmt::format("manifest-{}.json", ++manifests), bytes).string();
  };
  const std::string missing = "REFUSED: the downloaded release is missing.\n";
  const std::string unsigned_release =
      "REFUSED: the release has no signed manifest (Velmor.manifest.json), so it cannot be "
      "verified. Nothing was installed.\n";
  const auto unreadable = [](std::string_view kind) {
    return fmt::format(
        "REFUSED: the release manifest could not be read ({}). Nothing was installed.\n", kind);
  };
  const std::string usage =
      "REFUSED: usage: Velmor.exe --verify-update <release.zip> <Velmor.manifest.json>\n";
  // One operand or three is a usage error. An empty path or a folder in the archive's place counts
  // as missing, and an empty or absent manifest path as unsigned. The byte 0xFF can never occur in
  // UTF-8, and the last text breaks off before its value, so these two fail at decoding and at
  // parsing.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{archive}, usage},
      {{archive, manifest("{}"), "extra"}, usage},
      {{"", manifest("{}")}, missing},
      {{folder.path().string(), manifest("{}")}, missing},
      {{archive, ""}, unsigned_release},
      {{archive, (folder / "none.json").string()}, unsigned_release},
      {{archive, manifest("\xff{}")}, unreadable("UnicodeDecodeError")},
      {{archive, manifest("{\"version\": ")}, unreadable("JSONDecodeError")},
  };
  bool asked = false;
  // This check would accept anything, so a code of 2 in this test can come only from the operands.
  const ReleaseCheck check = [&](const DynValue&, const Path&) {
    asked = true;
    return std::optional<std::string>();
  };
  for (const auto& [operands, printed] : cases) {
    const Verdict verdict = verify(operands, check);
    EXPECT_EQ(verdict.code, 2) << printed;
    EXPECT_EQ(verdict.printed, printed);
  }
  EXPECT_FALSE(asked);
}

TEST(ReleaseVerify, PrintsTheCheckVerdictAndTheSignedVersion) {
  const TempFolder folder;
  const std::string archive = folder.write("release.zip", "zip").string();
  // Each call overwrites the same file, which works here because each verify has finished before
  // the next manifest is written.
  const auto manifest = [&](std::string_view bytes) {
    return folder.write("Velmor.manifest.json", bytes).string();
  };
  // An empty optional means that the check has no objection; a string is the reason for refusing.
  const auto accept = [](const DynValue&, const Path&) { return std::optional<std::string>(); };

  // The manifest starts with a UTF-8 byte order mark, which must not stop the JSON from being
  // read.
  EXPECT_EQ(verify({archive, manifest("\xEF\xBB\xBF{\"version\": \"5.8.0\"}")}, accept).printed,
            "OK: Velmor 5.8.0 is signed and intact.\n");
  // An empty, zero or absent version, or a manifest that is not an object, prints as "?" and
  // changes nothing else: the check accepted, so the code stays 0.
  for (const char* version : {R"({"version": ""})", R"({"version": 0})", "{}", "[]"}) {
    const Verdict verdict = verify({archive, manifest(version)}, accept);
    EXPECT_EQ(verdict.code, 0);
    EXPECT_EQ(verdict.printed, "OK: Velmor ? is signed and intact.\n") << version;
  }

  // The reason is printed behind "REFUSED: ". Building it from the path shows that the check is
  // handed the archive operand.
  const Verdict refused = verify({archive, manifest("{}")}, [&](const DynValue&, const Path& zip) {
    return std::optional<std::string>(zip.filename().string() + " is not the signed release.");
  });
  EXPECT_EQ(refused.code, 2);
  EXPECT_EQ(refused.printed, "REFUSED: release.zip is not the signed release.\n");
  // An empty std::function would throw if called, so having no check has to end as a refusal with
  // code 2.
  EXPECT_EQ(verify({archive, manifest("{}")}, ReleaseCheck()).code, 2);
}

TEST(ReleaseVerify, AcceptsOnlyTheArchiveSignedByTheKeyThatServiceJsonNames) {
  const TempFolder folder;
  const SigningKeys keys = signing_keys_from_seed("verify mode");
  const std::string zip = "PK\x03\x04 release";
  const std::string archive = folder.write("release.zip", zip).string();
  // The manifest describes the bytes of zip and is then signed, so it vouches for exactly those
  // contents.
  const std::string manifest =
      folder
          .write("Velmor.manifest.json",
                 json_dumps(manifest_sign(manifest_describe("5.7.4", "release.zip", zip), keys)))
          .string();
  // One byte longer than what the manifest describes, while the manifest itself stays validly
  // signed.
  const std::string changed = folder.write("changed.zip", zip + "!").string();

  // No key, in the build or beside the program: nothing counts as signed.
  EXPECT_EQ(verify({archive, manifest}, signed_release_check(folder / "none")).printed,
            "REFUSED: This update is not signed by Velmor. It has NOT been installed. Download "
            "Velmor only from the official release page.\n");

  // The public half of the story is this hex key: the check built from this folder accepts the
  // same archive and manifest that were refused above without a key.
  folder.write("program/service.json",
               R"({"outside": {"release_key": ")" + release_key_hex(keys) + R"("}})");
  const ReleaseCheck check = signed_release_check(folder / "program");
  const Verdict accepted = verify({archive, manifest}, check);
  EXPECT_EQ(accepted.code, 0);
  EXPECT_EQ(accepted.printed, "OK: Velmor 5.7.4 is signed and intact.\n");
  const Verdict refused = verify({changed, manifest}, check);
  EXPECT_EQ(refused.code, 2);
  EXPECT_EQ(refused.printed,
            "REFUSED: The download does not match what Velmor signed - it is damaged or has been "
            "altered in transit. It has NOT been installed.\n");
}

}  // namespace
}  // namespace velmor::app
