// Putting a new build in place of the running program: whichever file step fails, the program's
// name holds a whole build, and the failure is told.
#include <gmock/gmock.h>

#include <cerrno>

#include "core/files/files.h"
#include "services/update/program_replace.h"
#include "support/support.h"

namespace velmor::services {
namespace {

using platform::FileStep;
using testing::HasSubstr;

struct Folder {
  Folder() {
    write_file_atomic(program, "running");
    write_file_atomic(kept.kept, "previous");
    write_file_atomic(kept.version_file, "1.0.0");
    write_file_atomic(build, "new");
  }

  // The error's text, or "" when the replace went through.
  std::string replace() {
    try {
      program_replace(build, context,
                      {.progress = [](std::string_view) {},
                       .error_log = [this](std::string_view line) { lines.emplace_back(line); }});
      return "";
    } catch (const Error& error) {
      return error.message();
    }
  }
  std::string read(const Path& path) const { return is_file(path) ? read_file_bytes(path) : ""; }

  TempFolder folder;
  TempFolder scratch;
  Path program = folder / "Velmor.exe";
  KeptVersionPaths kept = kept_version_paths(program);
  Path staged = folder / "Velmor.exe.new";
  Path build = scratch / "Velmor.exe";
  UpdateContext context{.current_version = "2.0.0", .program_path = program, .packaged = true};
  std::vector<std::string> lines;
};

TEST(ProgramReplace, TheNewBuildStandsAndTheRunningOneIsKeptEitherWay) {
  for (const bool exchange : {true, false}) {
    Folder folder;
    const FileFailure no_exchange(FileStep::Exchange, exchange ? 0 : EINVAL);
    EXPECT_EQ(folder.replace(), "") << exchange;
    EXPECT_EQ(folder.read(folder.program), "new") << exchange;
    EXPECT_EQ(folder.read(folder.kept.kept), "running") << exchange;
    EXPECT_EQ(folder.read(folder.kept.version_file), "2.0.0") << exchange;
    EXPECT_FALSE(is_file(folder.staged)) << exchange;
    EXPECT_TRUE(platform::is_executable(folder.program)) << exchange;
  }
}

TEST(ProgramReplace, AFileStepThatFailsLeavesAWholeBuildUnderTheProgramsName) {
  struct Row {
    bool exchange;
    FileStep step;
    int error_number, skip;
    std::string_view error;  // a part of the error's text; "" when the replace goes through
    std::string_view program, kept, staged;
  };
  for (const Row& row : {
           // The staged copy, on either way.
           Row{true, FileStep::Write, ENOSPC, 0, "Velmor.exe.new", "running", "previous", ""},
           Row{true, FileStep::Flush, EIO, 0, "Velmor.exe.new", "running", "previous", ""},
           Row{false, FileStep::Write, ENOSPC, 0, "Velmor.exe.new", "running", "previous", ""},
           // The exchange itself.
           Row{true, FileStep::Rename, EACCES, 0, "Velmor.exe.new", "running", "previous", ""},
           // The running build's move to the kept name, and the undoing of the exchange with it.
           Row{true, FileStep::Rename, EACCES, 1, "the new build is in place", "new", "previous",
               "running"},
           // Without an exchange: the copy of the running build, then the rename over it.
           Row{false, FileStep::Write, ENOSPC, 1, "Velmor.exe.old", "running", "", ""},
           Row{false, FileStep::Flush, EIO, 1, "Velmor.exe.old", "running", "running", ""},
           Row{false, FileStep::Rename, EACCES, 0, "Velmor.exe.new", "running", "running", ""},
       }) {
    const std::string label = fmt::format("exchange {} step {} skip {}", row.exchange,
                                          static_cast<int>(row.step), row.skip);
    Folder folder;
    std::string error;
    {
      const FileFailure no_exchange(FileStep::Exchange, row.exchange ? 0 : EINVAL);
      platform::plan_file_failure(row.step, row.error_number, row.skip);
      error = folder.replace();
    }
    EXPECT_THAT(error, HasSubstr(row.error)) << label;
    EXPECT_FALSE(error.empty()) << label;
    EXPECT_EQ(folder.read(folder.program), row.program) << label;
    EXPECT_EQ(folder.read(folder.kept.kept), row.kept) << label;
    EXPECT_EQ(folder.read(folder.staged), row.staged) << label;
  }
}

TEST(ProgramReplace, AVersionFileThatCannotBeWrittenIsLoggedAndTheInstallStands) {
  Folder folder;
  {
    // The staged copy is the one write before it.
    const FileFailure full(FileStep::Write, ENOSPC, 1);
    EXPECT_EQ(folder.replace(), "");
  }
  EXPECT_EQ(folder.read(folder.program), "new");
  EXPECT_EQ(folder.read(folder.kept.kept), "running");
  EXPECT_THAT(testing::PrintToString(folder.lines), HasSubstr("version was not written"));
}

}  // namespace
}  // namespace velmor::services
