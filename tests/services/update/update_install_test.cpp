// Installing a packaged release when the disk fails at the staged copy or the swap: the program
// stays as it was, the failure is logged, and the install answers it.
#include <gmock/gmock.h>

#include <cerrno>
#include <map>

#include "core/files/files.h"
#include "core/json/json.h"
#include "core/signing/release_signing.h"
#include "services/update/update_install_run.h"
#include "support/program_images.h"
#include "support/support.h"

namespace velmor::services {
namespace {

using platform::FileStep;

const SigningKeys kKeys = signing_keys_from_seed("packaged install tests");

// A feed of one release that carries Velmor.exe and its signed manifest.
class ProgramRelease final : public ReleaseSource {
 public:
  // The manifest describes the very bytes the download hands out, so size and digest agree and an
  // install gets as far as the disk steps under test.
  explicit ProgramRelease(const std::string& program) : program_(program) {
    manifest_ = json_dumps(manifest_sign(manifest_describe("5.7.4", "Velmor.exe", program), kKeys));
  }

  // The program's entry publishes no size. The last install of the test still succeeds, so a
  // missing size is no ground for refusal.
  DynValue release_feed_fetch() const override {
    return DynObject{
        {"tag_name", "v5.7.4"},
        {"assets", DynArray{DynObject{{"name", "Velmor.exe"},
                                      {"browser_download_url", "https://f.invalid/e"}},
                            DynObject{{"name", "Velmor.manifest.json"},
                                      {"browser_download_url", "https://f.invalid/m"}}}}};
  }
  std::string release_bytes_fetch(const std::string&, u64) const override { return manifest_; }
  // The whole program goes to the sink in one piece. The Write row below counts on this when it
  // skips a single write.
  void release_download(const std::string&, const DownloadSink& sink) const override {
    sink(program_);
  }
  void release_feeds_keep(const std::vector<std::string>&) const override {}

 private:
  std::string program_;
  std::string manifest_;
};

class PackagedInstall : public testing::Test {
 protected:
  // An older backup is put in place as well, so that a failed install can be seen to leave it
  // alone.
  PackagedInstall() {
    write_file_atomic(program_, "running");
    write_file_atomic(program_.string() + ".old", "previous");
  }

  // Every call builds a new release from the same image. The program check answers nullopt, which
  // lets the install go on without running the made-up image.
  DynValue install() {
    const InstallRunFacts facts{.context = {.current_version = "5.7.3",
                                            .program_path = program_,
                                            .packaged = true,
                                            .scratch_base = scratch_.path()},
                                .release_key = release_key_hex(kKeys)};
    return update_install_run(
        facts, RestartMode::Never,
        {.source_make = [] { return std::make_unique<ProgramRelease>(made_up_elf("5.7.4")); },
         .install = {.exe_check = [](const Path&) { return std::nullopt; },
                     .progress = [](std::string_view) {},
                     .error_log = [this](std::string_view line) { logged_.emplace_back(line); }},
         .log_line = [](std::string_view) {}});
  }

  TempFolder folder_;
  TempFolder scratch_;
  // Built from folder_, so it has to be declared after it: members are initialised in the order of
  // their declaration.
  Path program_ = folder_ / "Velmor.exe";
  std::vector<std::string> logged_;
};

TEST_F(PackagedInstall, AStagedCopyOrSwapThatFailsLeavesTheProgramAndIsLoggedAndAnswered) {
  struct Row {
    FileStep step;
    int error_number, skip;  // the download is one write before the staged copy
  };
  // The Write row lets the download's write pass and runs out of space at the staged copy. The
  // other two skip nothing and fail at the first flush or rename.
  for (const Row& row : {Row{FileStep::Write, ENOSPC, 1}, Row{FileStep::Flush, EIO, 0},
                         Row{FileStep::Rename, EACCES, 0}}) {
    const std::string label = fmt::format("step {}", static_cast<int>(row.step));
    logged_.clear();
    DynValue reply;
    {
      // The fault lasts only for this block, so reading the files back afterwards is not
      // disturbed; the reply is declared outside in order to outlive it.
      const FileFailure failure(row.step, row.error_number, row.skip);
      reply = install();
    }
    EXPECT_EQ(reply["success"], false) << label;
    // The number and wording of an errno depend on the platform, so just the beginning and the
    // name of the staged file are compared.
    EXPECT_THAT(reply["detail"].text(),
                testing::AllOf(testing::StartsWith("The update could not be installed ([Errno "),
                               testing::HasSubstr("Velmor.exe.new")))
        << label;
    // One log line, with the same text as the answer.
    EXPECT_EQ(logged_, std::vector{reply["detail"].text()}) << label;
    EXPECT_EQ(read_file_bytes(program_), "running") << label;
    EXPECT_EQ(read_file_bytes(folder_ / "Velmor.exe.old"), "previous") << label;
    // Two entries, the program and its backup, mean that the staged copy was removed as well.
    EXPECT_EQ(platform::list_folder(folder_.path()).size(), 2u) << label;
    EXPECT_TRUE(platform::list_folder(scratch_.path()).empty()) << label;
  }

  logged_.clear();
  // With no fault set, the same folder takes the update, so the three failures left nothing behind
  // that blocks a later try.
  EXPECT_EQ(install()["success"], true);
  EXPECT_EQ(read_file_bytes(program_), made_up_elf("5.7.4"));
  // The program that was running becomes the backup and replaces the older one. The version file
  // beside it holds 5.7.3, the version of that backup and not of the new program.
  EXPECT_EQ(read_file_bytes(folder_ / "Velmor.exe.old"), "running");
  EXPECT_EQ(read_file_bytes(folder_ / "Velmor.exe.old.version"), "5.7.3");
}

}  // namespace
}  // namespace velmor::services
