#include "services/update/executable_signature.h"

#include "core/signing/release_signing.h"
#include "platform/signature_block.h"
#include "services/update/download_check.h"
#include "support/support.h"

namespace velmor::services {
namespace {

const SigningKeys kMaker = signing_keys_from_seed("maker");
const SigningKeys kStranger = signing_keys_from_seed("stranger");
const std::string kProgram = std::string(
                                 "\x7F"
                                 "ELF") +
                             std::string(3000, 'p');

struct Build {
  const char* name;
  std::string bytes;
};

std::string altered(std::string bytes, size_t at) {
  bytes[at] ^= 1;
  return bytes;
}

// The maker's block on another build: its signature is intact, but not over these bytes.
std::string with_block_of(const std::string& other_program, const std::string& program) {
  const std::string other = build_sign(other_program, kMaker);
  return program + other.substr(other_program.size());
}

TEST(ExecutableSignature, TrustsOnlyIntactBuildsOfThePinnedSigner) {
  const TempFolder folder;
  const std::string maker_build = build_sign(kProgram, kMaker);
  const std::string pin = build_thumbprint(kMaker);
  const struct {
    Build build;
    std::string pin;
    SignerKind kind;
    std::string message;
  } cases[] = {
      {{"maker's, no pin", maker_build},
       "",
       SignerKind::Trusted,
       "digest intact (no signer pinned in this build)"},
      {{"maker's, pinned", maker_build},
       pin,
       SignerKind::Trusted,
       "digest intact and signed by Velmor"},
      {{"stranger's, no pin", build_sign(kProgram, kStranger)},
       "",
       SignerKind::Trusted,
       "digest intact (no signer pinned in this build)"},
      {{"stranger's, pinned", build_sign(kProgram, kStranger)},
       pin,
       SignerKind::Refused,
       "signed by an unexpected certificate - this is not an Velmor build"},
      {{"changed after signing", altered(maker_build, 100)},
       pin,
       SignerKind::Refused,
       "the signature does not match the file - this build has been modified since it was "
       "signed"},
      {{"another build's block", with_block_of(kProgram + "x", kProgram)},
       "",
       SignerKind::Refused,
       "the signature does not match the file - this build has been modified since it was "
       "signed"},
      {{"unsigned", kProgram}, "", SignerKind::Unsigned, "this build carries no signature"},
      {{"bytes after the block", maker_build + "tail"},
       "",
       SignerKind::Unsigned,
       "this build carries no signature"},
      {{"block that does not parse", kProgram + "junk" + platform::signature_trailer(4)},
       "",
       SignerKind::Unchecked,
       "the signer could not be read"},
      {{"block longer than the file", "ab" + platform::signature_trailer(99)},
       "",
       SignerKind::Unchecked,
       "the signer could not be read"},
  };
  for (const auto& [build, pinned, kind, message] : cases) {
    const SignerVerdict verdict =
        authenticode_verify(folder.write("Velmor.exe", build.bytes), pinned);
    EXPECT_EQ(verdict.kind, kind) << build.name;
    EXPECT_EQ(verdict.message, message) << build.name;
  }
}

TEST(ExecutableSignature, AnUnreadableFileIsUnchecked) {
  const TempFolder folder;
  const SignerVerdict verdict = authenticode_verify(folder / "Velmor.exe", "");
  EXPECT_EQ(verdict.kind, SignerKind::Unchecked);
  EXPECT_THAT(verdict.message, testing::HasSubstr("No such file or directory"));
}

TEST(SignatureVerdict, WordsEachVerdictForTheInstall) {
  EXPECT_EQ(update_signature_verdict({"digest intact and signed by Velmor", SignerKind::Trusted}),
            std::nullopt);
  EXPECT_EQ(update_signature_verdict({"x", SignerKind::Refused}),
            "This update does not match the signature it carries - it is damaged or has been "
            "altered in transit. It has NOT been installed.");
  EXPECT_EQ(update_signature_verdict({"x", SignerKind::Unsigned}),
            "This update carries no Velmor signature. It has NOT been installed. Download Velmor "
            "only from the official release page.");
  EXPECT_EQ(update_signature_verdict({"", SignerKind::Unchecked}),
            "The update could not be verified (error). It has NOT been installed. Download a "
            "fresh copy from the official release page.");
  EXPECT_EQ(update_signature_verdict({"the signer could not be read", SignerKind::Unchecked}),
            "The update could not be verified (the signer could not be read). It has NOT been "
            "installed. Download a fresh copy from the official release page.");
}

}  // namespace
}  // namespace velmor::services
