// Every forged or damaged release that the practice feed can stage is refused with its own reason,
// logged, and leaves the program's folder and the scratch folder as they were.
#include "core/ranges.h"
#include "e2e/update/update_fixture.h"

namespace velmor::e2e {
namespace {

const std::string kNotSigned =
    "This update is not signed by Velmor. It has NOT been installed. Download Velmor only from "
    "the official release page.";
const std::string kAltered =
    "This update does not match the signature it carries - it is damaged or has been altered in "
    "transit. It has NOT been installed.";
const std::string kNoSignature =
    "This update carries no Velmor signature. It has NOT been installed. Download Velmor only "
    "from the official release page.";
const std::string kDamaged =
    "The download does not match what Velmor signed - it is damaged or has been altered in "
    "transit. It has NOT been installed.";
const std::string kWrongSize = "The download is not the size Velmor signed for.";
const std::string kOlderRelease =
    "The release on offer is older than this Velmor. Nothing was changed.";

struct Forgery {
  DynObject plan;
  std::string detail;
  // Refused from the manifest, before the program itself is fetched.
  bool only_the_manifest = false;
  // A transfer that broke off: its own words follow, and the refusal is answered, not logged.
  bool transfer_failed = false;
};

const std::vector<Forgery>& forgeries() {
  static const std::vector<Forgery> rows = {
      // The manifest.
      {{{"fault", "no_manifest"}},
       "This release is not signed (no Velmor.manifest.json), so Velmor will not install it. "
       "Download it from the release page if you trust it."},
      {{{"fault", "manifest_other_key"}}, kNotSigned, true},
      {{{"fault", "manifest_changed"}}, kNotSigned, true},
      {{{"shape", "zip"}, {"fault", "manifest_other_key"}}, kNotSigned, true},
      {{{"fault", "manifest_text_file"}},
       "This release's signed manifest names neither Velmor.exe nor a zip that carries it, so "
       "Velmor will not install it.",
       true},
      {{{"fault", "manifest_missing_asset"}},
       "This release is signed for Velmor-missing.zip, but that file is not attached to it. "
       "Download Velmor from the official release page.",
       true},
      // The asset against its manifest: another file, another length, more bytes than signed.
      {{{"fault", "digest"}}, kDamaged},
      {{{"shape", "zip"}, {"fault", "digest"}}, kDamaged},
      {{{"fault", "size"}}, kWrongSize},
      {{{"shape", "zip"}, {"fault", "size"}}, kWrongSize},
      {{{"fault", "long_body"}}, kDamaged},
      {{{"shape", "zip"}, {"fault", "long_body"}}, kDamaged},
      {{{"shape", "source"}, {"fault", "digest"}}, kDamaged},
      {{{"shape", "source"}, {"fault", "no_manifest"}}, kNotSigned},
      {{{"fault", "cut"}}, "The update could not be installed (", false, true},
      {{{"fault", "stall"}, {"stall_seconds", 20}},
       "The update could not be installed (",
       false,
       true},
      // What the signed archive carries.
      {{{"shape", "zip"}, {"fault", "zip_two_programs"}},
       "The signed release carries more than one Velmor.exe, so nothing was installed."},
      {{{"shape", "zip"}, {"fault", "zip_no_program"}},
       "The signed release does not carry Velmor.exe, so nothing was installed."},
      {{{"shape", "zip"}, {"fault", "not_zip"}},
       "The signed release is not a readable zip, so nothing was installed."},
      // The build's own signature.
      {{{"signed", "none"}}, kNoSignature},
      {{{"signed", "changed"}}, kAltered},
      {{{"signed", "trailing"}}, kNoSignature},
      {{{"signed", "foreign"}}, kAltered},
      {{{"shape", "zip"}, {"signed", "none"}}, kNoSignature},
      {{{"shape", "zip"}, {"signed", "foreign"}}, kAltered},
      // An older version: a roll back that nobody asked for. (The same version again installs.)
      {{{"version", "5.7.2"}, {"tag", "v5.7.4"}},
       "The downloaded update is Velmor 5.7.2, older than this Velmor (5.7.3), so it was not "
       "installed. Nothing was changed."},
      {{{"tag", "v5.7.2"}}, kOlderRelease, true},
      {{{"shape", "zip"}, {"tag", "v5.6.9"}}, kOlderRelease, true},
  };
  return rows;
}

using UpdateForge = UpdateTest;

TEST_F(UpdateForge, EveryForgeryIsRefusedWithItsReasonLoggedAndChangesNothing) {
  velmor.environment.emplace_back("VELMOR_LOG_LEVEL", "INFO");
  ASSERT_TRUE(start());
  const std::string running = read_file_bytes(velmor.file());
  const std::vector<std::string> files = program_folder();
  const std::string program = built_program("velmor").string();
  for (const Forgery& row : forgeries()) {
    DynObject plan = row.plan;
    plan.set("program", program);
    stage(plan);
    fetched();
    const DynValue reply = apply();
    const std::string label = json_dumps(DynValue(row.plan));
    EXPECT_FALSE(reply["success"].truthy()) << label;
    if (row.transfer_failed) {
      EXPECT_TRUE(reply["detail"].text().starts_with(row.detail)) << reply["detail"].text();
    } else {
      EXPECT_EQ(reply["detail"].text(), row.detail) << label;
      // The log folds a reason that repeats within a minute into the line before.
      EXPECT_TRUE(eventually([&] {
        return contains(velmor.output(), "Update refused: " + row.detail);
      })) << label;
    }
    EXPECT_EQ(program_folder(), files) << label;
    EXPECT_TRUE(scratch_left().empty()) << label;
    if (row.only_the_manifest) {
      for (const std::string& path : fetched()) {
        EXPECT_FALSE(path.ends_with(".exe") || path.ends_with(".zip")) << label << " " << path;
      }
    }
  }
  EXPECT_GE(forgeries().size(), size_t{20});
  EXPECT_EQ(read_file_bytes(velmor.file()), running);
}

}  // namespace
}  // namespace velmor::e2e
